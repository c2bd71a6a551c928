/*
 * Accumulates the counts and times of a set in whole numbers and words its closing lines, with the
 * Rule deciding when a line is left out.
 */
#include "icmp/PingStatistics.h"

void PingStatistics::addRoundTrip(std::uint32_t ms)
{
    total += ms;
    ++timed;
    if (ms < minimum)
        minimum = ms;
    if (ms > maximum)
        maximum = ms;
}

void PingStatistics::noteOtherType()
{
    // Once 0, the minimum stays there, as no later unsigned time is smaller.
    if (minimum == kMinimumStart)
        minimum = 0;
}

std::uint32_t PingStatistics::lossPercent() const
{
    // With 3 sent and 2 received this is 100 / 3, so 33.
    return sent == 0 ? 0 : (sent - received) * 100u / sent;
}

QString PingStatistics::lossLine(Rule rule) const
{
    if (sent == 0 && rule == Rule::Ping)
        return {};
    // Nothing received is reported as 100% even for a trace that sent nothing, where lossPercent()
    // gives 0.
    return QStringLiteral("\r\n%1 packets transmitted, %2 packets received, %3% packet loss")
        .arg(sent)
        .arg(received)
        .arg(received == 0 ? 100u : lossPercent());
}

QString PingStatistics::roundTripLine(Rule rule) const
{
    // The test of received also guards the division below.
    if (received == 0 || (timed == 0 && rule == Rule::Ping))
        return {};
    return QStringLiteral("\r\nround-trip (ms) min/avg/max = %1/%2/%3")
        .arg(minimum)
        .arg(total / received)
        .arg(maximum);
}
