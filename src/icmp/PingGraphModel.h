#pragma once

#include "icmp/PingSetResult.h"

#include <QDateTime>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

// What the graph of the Ping tab draws, without drawing it: the round trip
// of every request of the last 24 hours of sets as points over time, the
// requests without an answer as marks, and the loss of each set as a bar.
// The window ends at the newest set: the sets come with their own times.
class PingGraphModel {
public:
    static constexpr qint64 kWindowSeconds = 24 * 60 * 60;

    // One request: its round trip in ms, or none for a request left without
    // an answer (drawn as a mark on the time axis).
    struct Point {
        QDateTime time;
        std::optional<std::uint32_t> roundTrip;
        bool operator==(const Point&) const = default;
    };
    struct Bar {
        QDateTime time;
        std::uint32_t lossPercent = 0;
        bool operator==(const Bar&) const = default;
    };
    struct Span {
        QDateTime first;
        QDateTime last;
        bool operator==(const Span&) const = default;
    };

    // Takes a finished set, and lets go of those more than 24 hours older
    // than the newest. A set older than that already is not taken.
    void add(const PingSetResult& set);

    bool isEmpty() const { return sets_.empty(); }
    std::size_t setCount() const { return sets_.size(); }

    // Oldest first. A set read back from the log, without its requests, gives
    // one point: its average round trip, or a mark when nothing came back.
    std::vector<Point> points() const;
    std::vector<Bar> bars() const;
    // The times of the oldest and the newest point or bar.
    std::optional<Span> span() const;
    // The top of the round-trip axis for `points`: the least of 1, 2, 5, 10,
    // 20, 50 ... ms that holds the longest round trip.
    static std::uint32_t roundTripScale(const std::vector<Point>& points);

private:
    std::deque<PingSetResult> sets_;
    QDateTime newest_;
};
