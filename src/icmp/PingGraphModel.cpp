/*
 * Keeps a sliding 24-hour window of sets in two deques. add() appends points and one bar, then
 * trims both fronts against newest_, the latest set time so far. span() and roundTripScale() work
 * out the two axes from what is held.
 */
#include "icmp/PingGraphModel.h"

#include <algorithm>

namespace {
constexpr qint64 kWindowMs = PingGraphModel::kWindowSeconds * 1000;
} // namespace

void PingGraphModel::add(const PingSetResult& set)
{
    const qint64 end = set.time.toMSecsSinceEpoch();
    if (!bars_.empty() && newest_ - end > kWindowMs)
        return;
    newest_ = bars_.empty() ? end : std::max(newest_, end);
    bars_.push_back({end, set.lossPercent});
    for (const PingSetResult::Echo& echo : set.echoes)
        points_.push_back({echo.time.toMSecsSinceEpoch(), echo.roundTrip});
    if (set.echoes.empty()) {
        if (set.roundTrips)
            points_.push_back({end, set.roundTrips->average});
        else if (set.received == 0)
            points_.push_back({end, std::nullopt});
    }
    // Sets come in time order; one from a clock set back leaves with those
    // around it.
    while (newest_ - bars_.front().time > kWindowMs)
        bars_.pop_front();
    // The bar at newest_ ends the loop above, but nothing holds a point that late, so points_ may
    // run empty here.
    while (!points_.empty() && newest_ - points_.front().time > kWindowMs)
        points_.pop_front();
}

std::optional<PingGraphModel::Span> PingGraphModel::span() const
{
    if (bars_.empty())
        return std::nullopt;
    const qint64 first =
        points_.empty() ? bars_.front().time : std::min(points_.front().time, bars_.front().time);
    return Span{first, newest_};
}

std::uint32_t PingGraphModel::roundTripScale(const std::deque<Point>& points)
{
    std::uint32_t longest = 0;
    for (const Point& point : points)
        longest = std::max(longest, point.roundTrip.value_or(0));
    // A longest of 230 passes over 200 and returns 500; 0 gives 1. The products are 64-bit because
    // the step above 2000000000 no longer fits 32 bits and is capped.
    for (std::uint64_t decade = 1;; decade *= 10) {
        for (const std::uint64_t step : {1, 2, 5}) {
            if (step * decade >= longest)
                return std::uint32_t(std::min<std::uint64_t>(step * decade, UINT32_MAX));
        }
    }
}
