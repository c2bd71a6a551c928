/*
 * Copies the counters of a ping set into a plain value, leaving the round trips empty unless a
 * reply was both received and timed.
 */
#include "icmp/PingSetResult.h"

#include "icmp/PingStatistics.h"

PingSetResult PingSetResult::of(const PingStatistics& statistics, const QString& host, std::uint32_t address,
                                const QDateTime& time)
{
    PingSetResult set;
    set.time = time;
    set.host = host;
    set.address = address;
    set.sent = statistics.sent;
    set.received = statistics.received;
    // With nothing received the loss is 100 even for 0 sent, where lossPercent() would give 0.
    set.lossPercent = statistics.received == 0 ? 100 : statistics.lossPercent();
    if (statistics.received != 0 && statistics.timed != 0)
        set.roundTrips =
            RoundTrips{statistics.minimum, statistics.total / statistics.received, statistics.maximum};
    return set;
}
