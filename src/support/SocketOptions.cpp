/*
 * Translates a Windows Sockets option into setsockopt() arguments without touching a socket. Don't
 * Fragment is handled on its own because its value changes too; options in the table keep their
 * value.
 */
#include "support/SocketOptions.h"

#include "support/SocketsError.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

struct OptionMapping {
    int wsLevel;
    int wsName;
    int level;
    int name;
};

constexpr OptionMapping kMappings[] = {
    {kWsIpProtoIp, kWsIpMulticastTtl, IPPROTO_IP, IP_MULTICAST_TTL},
    {kWsIpProtoIp, kWsIpMulticastLoop, IPPROTO_IP, IP_MULTICAST_LOOP},
    {kWsIpProtoIp, kWsIpTtl, IPPROTO_IP, IP_TTL},
    {kWsIpProtoIp, kWsIpTos, IPPROTO_IP, IP_TOS},
    {kWsSolSocket, kWsSoReuseAddr, SOL_SOCKET, SO_REUSEADDR},
    {kWsSolSocket, kWsSoKeepAlive, SOL_SOCKET, SO_KEEPALIVE},
    {kWsSolSocket, kWsSoDontRoute, SOL_SOCKET, SO_DONTROUTE},
    {kWsSolSocket, kWsSoBroadcast, SOL_SOCKET, SO_BROADCAST},
    {kWsSolSocket, kWsSoOobInline, SOL_SOCKET, SO_OOBINLINE},
    {kWsSolSocket, kWsSoSndBuf, SOL_SOCKET, SO_SNDBUF},
    {kWsSolSocket, kWsSoRcvBuf, SOL_SOCKET, SO_RCVBUF},
    {kWsSolSocket, kWsSoIpTtl, IPPROTO_IP, IP_TTL},
    {kWsIpProtoTcp, kWsTcpNoDelay, IPPROTO_TCP, TCP_NODELAY},
};

} // namespace

std::optional<NativeSocketOption> nativeSocketOption(int level, int name, int value, int* error)
{
    // Don't Fragment is path MTU discovery in "do" mode here.
    if (level == kWsIpProtoIp && name == kWsIpDontFragment)
        return NativeSocketOption{IPPROTO_IP, IP_MTU_DISCOVER, value ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT};
    for (const OptionMapping& mapping : kMappings) {
        // The level must match as well, because names repeat across levels: 4 is multicast loop at
        // the IP level but address reuse at the socket level.
        if (mapping.wsLevel == level && mapping.wsName == name)
            return NativeSocketOption{mapping.level, mapping.name, value};
    }
    // Level 6 with name 2 gives WSAENOPROTOOPT, while level 17 gives WSAEINVAL. `error` is written
    // only on this path and must not be null here.
    const bool knownLevel = level == kWsIpProtoIp || level == kWsIpProtoTcp || level == kWsSolSocket;
    *error = knownLevel ? WSAENOPROTOOPT : WSAEINVAL;
    return std::nullopt;
}
