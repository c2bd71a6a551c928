#pragma once

// The process's limit on open descriptors (RLIMIT_NOFILE).
class DescriptorLimit {
public:
    // Raises the soft limit to the hard one, as servers do: the soft limit of
    // 1,024 that a session hands down would cap the IDENT server's clients.
    // Nothing here uses select(), so descriptors above 1,023 are safe.
    // False when the limit could not be read or set; it is then as it was.
    static bool raiseToHardLimit();
};
