// What each command-line run keeps of the program's capabilities, read from
// the tool's declaration and its arguments before anything starts.
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

using Caps = ToolCapabilities;

TEST(CommandLineCapabilities, EachToolKeepsOnlyWhatItsWorkNeeds)
{
    struct Case {
        QStringList args;
        Caps::Set kept;
    };
    const Case cases[] = {
        {{"ping", "example.org"}, Caps::NetRaw},
        {{"traceroute", "example.org"}, Caps::NetRaw},
        {{"scan", "10.0.0.1", "10.0.0.9"}, Caps::NetRaw},
        // They tell whether raw sockets work, which only a try shows.
        {{"wsinfo"}, Caps::NetRaw},
        {{"preferences"}, Caps::NetRaw},
        {{"identd", "--port", "113"}, Caps::NetBindService},
        {{"timesync", "--set-clock", "time.example.org"}, Caps::SysTime},
        {{"--set", "Preferences/Banner=0", "--set", "A/B=C", "timesync", "--json", "--set-clock", "h"},
         Caps::SysTime},
        {{"timesync", "time.example.org"}, 0},
        {{"geturl", "--set-clock", "http://example.org/"}, 0},
        {{"whois", "example.org"}, 0},
        {{"dns", "example.org"}, 0},
        {{"lookup", "example.org"}, 0},
        {{"finger", "user@example.org"}, 0},
        {{"echo", "example.org", "hi"}, 0},
        // The options stand before the tool; one that looks like a tool is not it.
        {{"--set", "ping", "geturl", "x"}, 0},
        {{"--json", "ping"}, Caps::NetRaw},
        // Help and usage errors run nothing, so they keep nothing.
        {{"ping", "--help"}, 0},
        {{"help", "identd"}, 0},
        {{"identd", "--port", "0"}, 0},
        {{"timesync", "h", "--", "--set-clock"}, 0},
        {{"--version", "ping"}, 0},
        {{"--set"}, 0},
        {{"--help"}, 0},
        {{"nosuchtool"}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(CommandLine::capabilitiesFor(c.args), c.kept);
    }
}
