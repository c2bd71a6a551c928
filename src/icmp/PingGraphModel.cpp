#include "icmp/PingGraphModel.h"

#include <algorithm>

void PingGraphModel::add(const PingSetResult& set)
{
    if (newest_.isValid() && set.time.secsTo(newest_) > kWindowSeconds)
        return;
    if (!newest_.isValid() || set.time > newest_)
        newest_ = set.time;
    sets_.push_back(set);
    // Sets come in time order; one from a clock set back leaves with the
    // sets around it.
    while (sets_.front().time.secsTo(newest_) > kWindowSeconds)
        sets_.pop_front();
}

std::vector<PingGraphModel::Point> PingGraphModel::points() const
{
    std::vector<Point> points;
    for (const PingSetResult& set : sets_) {
        for (const PingSetResult::Echo& echo : set.echoes)
            points.push_back({echo.time, echo.roundTrip});
        if (!set.echoes.empty())
            continue;
        if (set.roundTrips)
            points.push_back({set.time, set.roundTrips->average});
        else if (set.received == 0)
            points.push_back({set.time, std::nullopt});
    }
    return points;
}

std::vector<PingGraphModel::Bar> PingGraphModel::bars() const
{
    std::vector<Bar> bars;
    bars.reserve(sets_.size());
    for (const PingSetResult& set : sets_)
        bars.push_back({set.time, set.lossPercent});
    return bars;
}

std::optional<PingGraphModel::Span> PingGraphModel::span() const
{
    if (sets_.empty())
        return std::nullopt;
    Span span{sets_.front().time, sets_.front().time};
    const auto widen = [&span](const QDateTime& time) {
        span.first = std::min(span.first, time);
        span.last = std::max(span.last, time);
    };
    for (const PingSetResult& set : sets_) {
        widen(set.time);
        for (const PingSetResult::Echo& echo : set.echoes)
            widen(echo.time);
    }
    return span;
}

std::uint32_t PingGraphModel::roundTripScale(const std::vector<Point>& points)
{
    std::uint32_t longest = 0;
    for (const Point& point : points)
        longest = std::max(longest, point.roundTrip.value_or(0));
    for (std::uint64_t decade = 1;; decade *= 10) {
        for (const std::uint64_t step : {1, 2, 5}) {
            if (step * decade >= longest)
                return std::uint32_t(std::min<std::uint64_t>(step * decade, UINT32_MAX));
        }
    }
}
