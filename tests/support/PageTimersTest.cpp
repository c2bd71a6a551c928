/*
 * Runs PageTimers in a real event loop and counts its timeouts per timer id. The cases cover
 * repeating, killing and restarting, and they rely on elapsed time, so the limits leave some room.
 */
#include "support/PageTimers.h"

#include "fixtures/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <map>

namespace {

struct TimeoutLog {
    explicit TimeoutLog(PageTimers& timers)
    {
        // An id that has not fired reads as 0, because the map creates missing counts.
        QObject::connect(&timers, &PageTimers::timeout, [this](int id) { ++counts[id]; });
    }
    std::map<int, int> counts;
};

TEST(PageTimersTest, TimersRepeatUnderTheirOwnIdUntilKilled)
{
    PageTimers timers;
    TimeoutLog log(timers);
    timers.setTimer(1, 10);
    timers.setTimer(25, 10);
    EXPECT_TRUE(timers.isActive(1));
    EXPECT_FALSE(timers.isActive(5));
    ASSERT_TRUE(waitUntil([&] { return log.counts[1] >= 3 && log.counts[25] >= 3; }));

    EXPECT_TRUE(timers.killTimer(1));
    EXPECT_FALSE(timers.killTimer(1));
    EXPECT_FALSE(timers.killTimer(5));
    EXPECT_FALSE(timers.isActive(1));
    const int firedBefore = log.counts[1];
    const int otherBefore = log.counts[25];
    // 100 ms is ten periods: enough for a killed timer to give itself away and for the other to go
    // on.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(log.counts[1], firedBefore);
    EXPECT_GT(log.counts[25], otherBefore);
}

TEST(PageTimersTest, SettingARunningTimerStartsItsPeriodAgain)
{
    PageTimers timers;
    TimeoutLog log(timers);
    QElapsedTimer clock;
    clock.start();
    timers.setTimer(1, 400);
    waitUntil([] { return false; }, 250);
    // Without a restart the first timeout would come about 150 ms from here (400 - 250). The check
    // asks for at least 380, which leaves 20 ms for timer inaccuracy.
    timers.setTimer(1, 400);
    const qint64 restartedAt = clock.elapsed();
    ASSERT_TRUE(waitUntil([&] { return log.counts[1] == 1; }));
    EXPECT_GE(clock.elapsed() - restartedAt, 380);
}

} // namespace
