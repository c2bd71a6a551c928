#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class PingStatistics;

// One finished ping set as values: what the CSV log, the graph and any other
// output take, so that none of them reads the statistics lines back.
struct PingSetResult {
    struct RoundTrips {
        std::uint32_t minimum = 0;
        std::uint32_t average = 0;
        std::uint32_t maximum = 0;
        bool operator==(const RoundTrips&) const = default;
    };
    // One request of the set: its round trip when a timed reply came, none
    // when no answer came for it.
    struct Echo {
        QDateTime time;
        std::optional<std::uint32_t> roundTrip;
        bool operator==(const Echo&) const = default;
    };

    QDateTime time; // when the set ended, local time
    QString host;   // the host entry as pinged
    std::uint32_t address = 0;
    std::uint32_t sent = 0;
    std::uint32_t received = 0;
    std::uint32_t lossPercent = 0;
    // The figures of the round-trip line; none when the set has no such line.
    std::optional<RoundTrips> roundTrips;
    // In the order sent; empty for a set read back from the log.
    std::vector<Echo> echoes;

    // The figures the statistics lines of the set show.
    static PingSetResult of(const PingStatistics& statistics, const QString& host, std::uint32_t address,
                            const QDateTime& time);

    bool operator==(const PingSetResult&) const = default;
};
