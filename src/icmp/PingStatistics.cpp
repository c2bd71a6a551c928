/*
 * Gathers the round trips of a ping set and turns the counts into the closing text lines and the
 * JSON figures. addRoundTrip() changes only the timing members; sent and received are read here
 * but not counted, so the caller must have them up to date before it asks for a result.
 */
#include "icmp/PingStatistics.h"

#include "app/ResultFields.h"

#include <algorithm>

void PingStatistics::addRoundTrip(std::uint32_t ms, std::int64_t us)
{
    total += ms;
    ++timed;
    if (ms < minimum)
        minimum = ms;
    if (ms > maximum)
        maximum = ms;
    totalUs += us;
    // No round trip is below the -1 of an unset minimum, so that state needs its own test.
    if (minimumUs < 0 || us < minimumUs)
        minimumUs = us;
    maximumUs = std::max(maximumUs, us);
}

void PingStatistics::noteOtherType()
{
    // The 0 then stays: a later round trip of 12 ms does not replace it.
    if (minimum == kMinimumStart)
        minimum = 0;
    if (minimumUs < 0)
        minimumUs = 0;
}

std::uint32_t PingStatistics::lossPercent() const
{
    // With 3 sent and 2 received this is 100 / 3 = 33.
    return sent == 0 ? 0 : (sent - received) * 100u / sent;
}

QString PingStatistics::lossLine(Rule rule) const
{
    if (sent == 0 && rule == Rule::Ping)
        return {};
    // Under Rule::Trace 0 sent gets here and shows 100% loss, while resultFields() gives 0 for it.
    return QStringLiteral("\r\n%1 packets transmitted, %2 packets received, %3% packet loss")
        .arg(sent)
        .arg(received)
        .arg(received == 0 ? 100u : lossPercent());
}

QString PingStatistics::roundTripLine(Rule rule) const
{
    if (received == 0 || (timed == 0 && rule == Rule::Ping))
        return {};
    // The average is taken over all answers received: a total of 30 ms with 3 received gives 10,
    // even if only 2 were timed.
    return QStringLiteral("\r\nround-trip (ms) min/avg/max = %1/%2/%3")
        .arg(minimum)
        .arg(total / received)
        .arg(maximum);
}

QJsonObject PingStatistics::resultFields() const
{
    QJsonObject fields{{QStringLiteral("sent"), qint64(sent)},
                       {QStringLiteral("received"), qint64(received)},
                       {QStringLiteral("lost"), qint64(sent > received ? sent - received : 0)},
                       {QStringLiteral("loss_percent"), sent == 0       ? 0
                                                        : received == 0 ? 100
                                                                        : qint64(lossPercent())}};
    if (received != 0 && timed != 0) {
        ResultFields::addDuration(fields, QStringLiteral("rtt_min"), std::max<std::int64_t>(minimumUs, 0),
                                  minimum);
        ResultFields::addDuration(fields, QStringLiteral("rtt_avg"), totalUs / received, total / received);
        ResultFields::addDuration(fields, QStringLiteral("rtt_max"), maximumUs, maximum);
    } else {
        for (const char* name : {"rtt_min", "rtt_avg", "rtt_max"})
            ResultFields::addNoDuration(fields, QLatin1String(name));
    }
    return fields;
}
