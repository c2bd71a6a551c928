// What the Ping tab's graph draws: points, marks and bars from the sets, the
// 24-hour window, and the scale of the round-trip axis.

#include "icmp/PingGraphModel.h"
#include "icmp/PingStatistics.h"

#include <gtest/gtest.h>

namespace {

using Point = PingGraphModel::Point;
using Bar = PingGraphModel::Bar;

const QDateTime kStart(QDate(2023, 3, 5), QTime(14, 0, 0));

// The model's time of `seconds` after kStart.
qint64 at(qint64 seconds)
{
    return kStart.addSecs(seconds).toMSecsSinceEpoch();
}

// A set that ended at `end`, with a request a second apart before it for each
// of `trips` (nullopt for one without an answer).
PingSetResult liveSet(const QDateTime& end, const std::vector<std::optional<std::uint32_t>>& trips)
{
    PingStatistics statistics;
    std::vector<PingSetResult::Echo> echoes;
    for (std::size_t i = 0; i < trips.size(); ++i) {
        ++statistics.sent;
        if (trips[i]) {
            ++statistics.received;
            statistics.addRoundTrip(*trips[i], std::int64_t{*trips[i]} * 1000);
        }
        echoes.push_back({end.addSecs(qint64(i) - qint64(trips.size())), trips[i]});
    }
    PingSetResult set = PingSetResult::of(statistics, "gateway", 0x0A000001, end);
    set.echoes = echoes;
    return set;
}

// A set as the CSV log gives it back: no requests.
PingSetResult loggedSet(const QDateTime& end, std::uint32_t received, std::optional<std::uint32_t> average)
{
    PingSetResult set;
    set.time = end;
    set.sent = 5;
    set.received = received;
    set.lossPercent = received == 0 ? 100 : (5 - received) * 100 / 5;
    if (average)
        set.roundTrips = PingSetResult::RoundTrips{*average - 1, *average, *average + 1};
    return set;
}

TEST(PingGraphModelTest, RequestsBecomePointsOrMarksAndEachSetABar)
{
    PingGraphModel model;
    EXPECT_TRUE(model.points().empty());
    EXPECT_FALSE(model.span());

    model.add(loggedSet(kStart, 4, 12));             // read back: its average
    model.add(loggedSet(kStart.addSecs(30), 0, {})); // read back, no answer: a mark
    model.add(loggedSet(kStart.addSecs(60), 5, {})); // answers of other types only: nothing
    model.add(liveSet(kStart.addSecs(95), {7, std::nullopt, 9, std::nullopt, std::nullopt}));

    EXPECT_EQ(model.points(), (std::deque<Point>{
                                  {at(0), 12},
                                  {at(30), std::nullopt},
                                  {at(90), 7},
                                  {at(91), std::nullopt},
                                  {at(92), 9},
                                  {at(93), std::nullopt},
                                  {at(94), std::nullopt},
                              }));
    EXPECT_EQ(model.bars(), (std::deque<Bar>{
                                {at(0), 20},
                                {at(30), 100},
                                {at(60), 0},
                                {at(95), 60},
                            }));
    EXPECT_EQ(model.span(), (PingGraphModel::Span{at(0), at(95)}));
}

TEST(PingGraphModelTest, KeepsTheSetsOfTheLast24HoursBeforeTheNewest)
{
    PingGraphModel model;
    const QDateTime day = kStart.addSecs(PingGraphModel::kWindowSeconds);
    model.add(loggedSet(kStart, 5, 10));
    model.add(liveSet(kStart.addSecs(3600), {20}));
    model.add(loggedSet(day, 5, 30)); // exactly 24 hours on: the first stays
    EXPECT_EQ(model.setCount(), 3u);

    model.add(loggedSet(day.addSecs(1), 5, 40));
    EXPECT_EQ(model.setCount(), 3u);
    EXPECT_EQ(model.bars().front().time, at(3600));
    // The first set's point went with it; the span starts at the first
    // request of the oldest set, before its end.
    EXPECT_EQ(model.points().size(), 3u);
    EXPECT_EQ(model.span()->first, at(3599));

    // A set from before the window, as after the clock went back, is not taken.
    model.add(loggedSet(kStart, 5, 50));
    EXPECT_EQ(model.setCount(), 3u);
    // One inside it is, after the newest.
    model.add(loggedSet(day.addSecs(-60), 5, 60));
    EXPECT_EQ(model.setCount(), 4u);
    EXPECT_EQ(model.span()->last, at(PingGraphModel::kWindowSeconds + 1));
}

TEST(PingGraphModelTest, RoundTripScaleIsTheNextOneTwoOrFive)
{
    struct Case {
        std::vector<std::optional<std::uint32_t>> trips;
        std::uint32_t scale;
    };
    const Case cases[] = {
        {{}, 1},
        {{std::nullopt}, 1},
        {{0}, 1},
        {{1}, 1},
        {{2}, 2},
        {{3}, 5},
        {{6, std::nullopt, 1}, 10},
        {{10}, 10},
        {{11}, 20},
        {{201}, 500},
        {{999}, 1000},
        {{20001}, 50000},
        {{4000000000u}, 4294967295u},
    };
    for (const Case& c : cases) {
        std::deque<Point> points;
        for (const auto& trip : c.trips)
            points.push_back({0, trip});
        EXPECT_EQ(PingGraphModel::roundTripScale(points), c.scale) << c.trips.size();
    }
}

TEST(PingSetResultTest, TakesTheFiguresOfTheStatisticsLines)
{
    struct Case {
        std::uint32_t sent, received, timed, minimum, total, maximum;
        std::uint32_t loss;
        std::optional<PingSetResult::RoundTrips> trips;
    };
    const Case cases[] = {
        {5, 5, 5, 1, 15, 5, 0, PingSetResult::RoundTrips{1, 3, 5}},
        {3, 2, 2, 4, 9, 5, 33, PingSetResult::RoundTrips{4, 4, 5}},
        {3, 0, 0, PingStatistics::kMinimumStart, 0, 0, 100, std::nullopt},
        // Two echoes and an answer of another type: the average is over all three.
        {3, 3, 2, 0, 10, 6, 0, PingSetResult::RoundTrips{0, 3, 6}},
        // Answers of other types only: no round-trip line, no figures.
        {2, 2, 0, 0, 0, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        PingStatistics statistics;
        statistics.sent = c.sent;
        statistics.received = c.received;
        statistics.timed = c.timed;
        statistics.minimum = c.minimum;
        statistics.total = c.total;
        statistics.maximum = c.maximum;
        const PingSetResult set = PingSetResult::of(statistics, "h", 1, kStart);
        SCOPED_TRACE(statistics.lossLine().toStdString());
        EXPECT_EQ(set.lossPercent, c.loss);
        EXPECT_EQ(set.roundTrips, c.trips);
        EXPECT_EQ(set.roundTrips.has_value(), !statistics.roundTripLine().isEmpty());
    }
}

} // namespace
