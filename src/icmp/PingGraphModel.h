#pragma once

#include "icmp/PingSetResult.h"

#include <cstdint>
#include <deque>
#include <optional>

// What the graph of the Ping tab draws, without drawing it: the round trip
// of every request of the last 24 hours of sets as points over time, the
// requests without an answer as marks, and the loss of each set as a bar.
// The window ends at the newest set: the sets come with their own times.
// Times are milliseconds since the epoch, taken from the sets once as they
// come, so that drawing a full day does no calendar arithmetic.
class PingGraphModel {
public:
    static constexpr qint64 kWindowSeconds = 24 * 60 * 60;

    // One request: its round trip in ms, or none for a request left without
    // an answer (drawn as a mark on the time axis).
    struct Point {
        qint64 time;
        std::optional<std::uint32_t> roundTrip;
        bool operator==(const Point&) const = default;
    };
    struct Bar {
        qint64 time;
        std::uint32_t lossPercent = 0;
        bool operator==(const Bar&) const = default;
    };
    struct Span {
        qint64 first;
        qint64 last;
        bool operator==(const Span&) const = default;
    };

    // Takes a finished set, and lets go of what is more than 24 hours older
    // than the newest set. A set older than that already is not taken.
    void add(const PingSetResult& set);

    bool isEmpty() const { return bars_.empty(); }
    std::size_t setCount() const { return bars_.size(); }

    // Oldest first. A set read back from the log, without its requests, gives
    // one point: its average round trip, or a mark when nothing came back.
    const std::deque<Point>& points() const { return points_; }
    // One per set, at the time it ended.
    const std::deque<Bar>& bars() const { return bars_; }
    // From the oldest point or bar to the newest set.
    std::optional<Span> span() const;
    // The top of the round-trip axis for `points`: the least of 1, 2, 5, 10,
    // 20, 50 ... ms that holds the longest round trip.
    static std::uint32_t roundTripScale(const std::deque<Point>& points);

private:
    std::deque<Point> points_;
    std::deque<Bar> bars_;
    qint64 newest_ = 0;
};
