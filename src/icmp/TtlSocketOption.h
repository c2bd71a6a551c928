#pragma once

#include <QString>

// The socket option that sets the time-to-live, in the sockets layer's
// numbering: IP_TTL (7) at level IPPROTO_IP, or 0x1100 at level SOL_SOCKET for
// stacks that take it there.
struct TtlSocketOption {
    int level;
    int name;

    // Chosen by the TTL compatibility option (0 automatic, 1 Winsock 2.0,
    // 2 other); automatic looks for "microsoft" or "winsock 2.0" in the
    // sockets layer's description, ignoring case.
    static TtlSocketOption choose(int ttlOption, const QString& socketsDescription);

    bool operator==(const TtlSocketOption&) const = default;
};
