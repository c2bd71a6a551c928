#pragma once

// Socket option numbers in the Windows Sockets 1.1 numbering, and their
// translation to this platform's setsockopt() arguments.

#include <optional>

inline constexpr int kWsIpProtoIp = 0;
inline constexpr int kWsIpProtoTcp = 6;
inline constexpr int kWsSolSocket = 0xFFFF;

// Level kWsIpProtoIp.
inline constexpr int kWsIpMulticastTtl = 3;
inline constexpr int kWsIpMulticastLoop = 4;
inline constexpr int kWsIpTtl = 7;
inline constexpr int kWsIpTos = 8;
inline constexpr int kWsIpDontFragment = 9;

// Level kWsSolSocket. kWsSoIpTtl is the time-to-live option that some stacks
// take at the socket level.
inline constexpr int kWsSoReuseAddr = 0x0004;
inline constexpr int kWsSoKeepAlive = 0x0008;
inline constexpr int kWsSoDontRoute = 0x0010;
inline constexpr int kWsSoBroadcast = 0x0020;
inline constexpr int kWsSoOobInline = 0x0100;
inline constexpr int kWsSoSndBuf = 0x1001;
inline constexpr int kWsSoRcvBuf = 0x1002;
inline constexpr int kWsSoIpTtl = 0x1100;

// Level kWsIpProtoTcp.
inline constexpr int kWsTcpNoDelay = 1;

struct NativeSocketOption {
    int level;
    int name;
    int value;
};

// The native option for a Windows Sockets (level, name, value), or nullopt
// with `*error` set to WSAEINVAL (unknown level) or WSAENOPROTOOPT.
std::optional<NativeSocketOption> nativeSocketOption(int level, int name, int value, int* error);
