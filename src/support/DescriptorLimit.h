#pragma once

// The process's limit on open descriptors (RLIMIT_NOFILE).
class DescriptorLimit {
public:
    // Raises the soft limit to the hard one, as servers do: the soft limit of
    // 1,024 that a session hands down would cap the IDENT server's clients.
    // Nothing here uses select(), so descriptors above 1,023 are safe. Where
    // it cannot, the limit stays as it was, and the server's cap follows it.
    static void raiseToHardLimit();
};
