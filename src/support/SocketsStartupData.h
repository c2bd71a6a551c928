#pragma once

#include <QString>
#include <cstdint>

// What the sockets layer reports when it starts, in the shape of WSADATA.
struct SocketsStartupData {
    std::uint16_t version = 0;       // granted version, low byte major, high byte minor
    std::uint16_t highVersion = 0;   // highest version this layer supports
    QString description;             // describes this platform's sockets
    QString systemStatus;
    int maxSockets = 0;              // the descriptor limit
    int maxUdpDatagram = 0;          // largest UDP payload, 65507
    QString vendorInfo;              // empty
};
