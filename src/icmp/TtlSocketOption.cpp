/*
 * Picks the level and name pair that sets the TTL: 1 and 2 force a pair, and any other number
 * leaves the choice to the description.
 */
#include "icmp/TtlSocketOption.h"

#include "support/SocketOptions.h"

TtlSocketOption TtlSocketOption::choose(int ttlOption, const QString& socketsDescription)
{
    constexpr TtlSocketOption kIpLevel{kWsIpProtoIp, kWsIpTtl};
    constexpr TtlSocketOption kSocketLevel{kWsSolSocket, kWsSoIpTtl};
    switch (ttlOption) {
    case 1:
        return kIpLevel;
    case 2:
        return kSocketLevel;
    default: {
        // An empty description matches neither word and gives the socket-level pair.
        const QString description = socketsDescription.toLower();
        const bool ipLevel = description.contains(QLatin1String("microsoft")) ||
                             description.contains(QLatin1String("winsock 2.0"));
        return ipLevel ? kIpLevel : kSocketLevel;
    }
    }
}
