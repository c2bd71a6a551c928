#include "support/LockWaiter.h"

#include "fixtures/EventLoopWait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;

namespace {
// A lock file that the test holds, and an attempt at it as a second holder.
struct HeldLock {
    QTemporaryDir dir;
    QString path = FileLock::pathFor(dir.filePath("ping.dat"));
    std::optional<FileLock> holder{std::in_place, path};
    std::optional<FileLock> taken;
    int attempts = 0;

    LockWaiter::Attempt attempt()
    {
        return [this] {
            ++attempts;
            taken.emplace(path, 0ms);
            return taken->locked();
        };
    }
};
} // namespace

TEST(LockWaiterTest, TakesTheLockOnTheEventLoopOnceTheHolderLetsGo)
{
    HeldLock lock;
    ASSERT_TRUE(lock.holder->locked());
    LockWaiter waiter(3000ms);
    std::optional<bool> finished;
    waiter.start(lock.attempt(), [&](bool got) { finished = got; });
    // Nothing is tried on the caller's stack: the caller has just tried.
    EXPECT_EQ(lock.attempts, 0);
    EXPECT_TRUE(waiter.waiting());

    // The loop runs on while the lock is held: other timers fire.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    QTimer::singleShot(150, [&] { lock.holder.reset(); });
    ASSERT_TRUE(waitUntil([&] { return finished.has_value(); }, 3000));
    EXPECT_TRUE(*finished);
    EXPECT_TRUE(lock.taken->locked());
    EXPECT_GE(ticks, 5);
    EXPECT_GT(lock.attempts, 1);
    EXPECT_FALSE(waiter.waiting());
}

TEST(LockWaiterTest, RefusesOnceTheBoundHasPassed)
{
    HeldLock lock;
    LockWaiter waiter(300ms);
    int calls = 0;
    bool got = true;
    QElapsedTimer timer;
    timer.start();
    waiter.start(lock.attempt(), [&](bool had) {
        ++calls;
        got = had;
    });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }, 3000));
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(got);
    EXPECT_FALSE(lock.taken->locked());
    // The pauses grow: a few dozen tries, not one a millisecond.
    EXPECT_LT(lock.attempts, 60);
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(calls, 1);
}

TEST(LockWaiterTest, ACancelledWaitTriesNoMoreAndNeverFinishes)
{
    HeldLock lock;
    LockWaiter waiter(300ms);
    bool finished = false;
    waiter.start(lock.attempt(), [&](bool) { finished = true; });
    waitUntil([] { return false; }, 50);
    waiter.cancel();
    EXPECT_FALSE(waiter.waiting());
    const int tried = lock.attempts;
    lock.holder.reset();
    waitUntil([] { return false; }, 400);
    EXPECT_FALSE(finished);
    EXPECT_EQ(lock.attempts, tried);

    // The same waiter serves the next wait, and a `finished` may start one.
    lock.holder.emplace(lock.path);
    int waits = 0;
    std::function<void(bool)> again = [&](bool) {
        if (++waits == 1)
            waiter.start(lock.attempt(), again);
    };
    waiter.start(lock.attempt(), again);
    ASSERT_TRUE(waitUntil([&] { return waits == 2; }, 3000));
}
