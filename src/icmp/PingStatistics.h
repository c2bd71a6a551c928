#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>

// The counts and round-trip times of one ping set, in unsigned 32-bit
// arithmetic, and the statistics lines written at its end. The round trips
// are kept in microseconds too, by the same rules, for the records.
class PingStatistics {
public:
    static constexpr std::uint32_t kMinimumStart = 99999999;

    std::uint32_t sent = 0;
    std::uint32_t received = 0;
    std::uint32_t minimum = kMinimumStart;
    std::uint32_t maximum = 0;
    std::uint32_t total = 0;
    std::uint32_t timed = 0;     // echoes whose round trip is in the total
    std::int64_t minimumUs = -1; // -1: not set
    std::int64_t maximumUs = 0;
    std::int64_t totalUs = 0;

    // A round trip of `ms` as the text shows it, `us` microseconds.
    void addRoundTrip(std::uint32_t ms, std::int64_t us);
    // An answer of another ICMP type: a minimum not yet set becomes 0.
    void noteOtherType();

    // (sent - received) * 100 / sent, rounded down; 0 when nothing was sent.
    std::uint32_t lossPercent() const;

    // How the lines treat a count of 0. A ping set leaves out the loss line
    // when it sent nothing and the round-trip line when nothing was timed; a
    // trace that probed no hop from "StartingHop" on still reports 0 sent, and
    // any reply gives it a round-trip line.
    enum class Rule { Ping, Trace };

    // "\r\nS packets transmitted, R packets received, L% packet loss".
    QString lossLine(Rule rule = Rule::Ping) const;
    // "\r\nround-trip (ms) min/avg/max = ...".
    QString roundTripLine(Rule rule = Rule::Ping) const;

    // The figures of the two lines for a record: "sent", "received", "lost",
    // "loss_percent", and "rtt_min/avg/max" in _us and _ms when the set has a
    // round-trip line; the _ms values are the line's.
    QJsonObject resultFields() const;
};
