#pragma once

// The capabilities a command-line run keeps. Given to the whole program (file
// capabilities), each one would serve every tool and every library the tool
// loads; so each tool keeps only what its own work needs, and gives that up
// as soon as the work is done (each tool's declaration in the tool registry
// says what it keeps). Capabilities belong to each thread: the drops
// are made on the UI thread, before it starts the threads that come after.
class ToolCapabilities {
public:
    enum Capability : unsigned {
        NetRaw = 1u << 0,         // raw ICMP sockets
        NetBindService = 1u << 1, // a port below 1024
        SysTime = 1u << 2,        // setting the clock
    };
    using Set = unsigned;

    // Leaves this thread only those of `kept` that it holds: every other
    // capability goes from the permitted, effective and inheritable sets and
    // from the ambient set, and from the bounding set when the thread may
    // change it (as root). 0, or the errno of the failure.
    static int keepOnly(Set kept);
    // Gives up `capability` for good, once the work that needed it is done.
    static int drop(Capability capability);
};
