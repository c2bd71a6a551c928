#include "app/ProgressThrottle.h"
#include "fixtures/EventLoopWait.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using Unit = WorkProgress::Unit;

TEST(WorkProgressTest, TextSaysHowFarOfWhatAndWhoAnswered)
{
    const std::pair<WorkProgress, const char*> cases[] = {
        {{Unit::Addresses, 120, 254, 3}, "120 of 254 addresses, 3 responding"},
        {{Unit::Addresses, 0, 65536, 0}, "0 of 65536 addresses, 0 responding"},
        {{Unit::Hops, 5, 30, std::nullopt}, "5 of 30 hops"},
        {{Unit::Bytes, 4096, 10240, std::nullopt}, "4096 of 10240 bytes"},
        {{Unit::Bytes, 4096, 0, std::nullopt}, "4096 bytes"},
        {{Unit::Ports, 1000, 65535, std::nullopt}, "1000 of 65535 ports"},
        {{Unit::Protocols, 10, 256, std::nullopt}, "10 of 256 protocols"},
    };
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(progress.text(), text);
    EXPECT_FALSE((WorkProgress{Unit::Bytes, 1, 0, std::nullopt}).totalKnown());
}

class ProgressThrottleTest : public ::testing::Test {
protected:
    WorkProgress at(qint64 done) const { return {Unit::Ports, done, 100, std::nullopt}; }

    qint64 now = 1000;
    QList<std::optional<WorkProgress>> passed;
    ProgressThrottle throttle{[this](const std::optional<WorkProgress>& p) { passed.append(p); },
                              [this] { return now; }};
};

TEST_F(ProgressThrottleTest, AtMostTenASecondTheLatestHeldBackComesWhenItsTurnDoes)
{
    // A burst within one tenth of a second: the first goes through, the rest wait.
    for (int done = 0; done < 1000; ++done)
        throttle.report(at(done));
    EXPECT_EQ(passed, (QList<std::optional<WorkProgress>>{at(0)}));

    // A tenth later the next report goes through at once, and replaces what waited.
    now += ProgressThrottle::kIntervalMs;
    throttle.report(at(1000));
    EXPECT_EQ(passed.size(), 2);
    EXPECT_EQ(passed.back(), at(1000));

    // The work pauses after a report held back: it still shows, once, on the timer.
    now += 10;
    throttle.report(at(1001));
    throttle.report(at(1002));
    EXPECT_EQ(passed.size(), 2);
    now += ProgressThrottle::kIntervalMs;
    ASSERT_TRUE(waitUntil([&] { return passed.size() == 3; }, 2000));
    EXPECT_EQ(passed.back(), at(1002));
    waitUntil([] { return false; }, 2 * ProgressThrottle::kIntervalMs);
    EXPECT_EQ(passed.size(), 3);
}

TEST_F(ProgressThrottleTest, TheEndDropsWhatWaitedAndIsToldOnceOnlyAfterProgressShowed)
{
    throttle.end();
    EXPECT_TRUE(passed.isEmpty()) << "nothing shown, nothing to take away";

    throttle.report(at(1));
    throttle.report(at(2));
    throttle.end();
    throttle.end();
    EXPECT_EQ(passed, (QList<std::optional<WorkProgress>>{at(1), std::nullopt}));
    waitUntil([] { return false; }, 2 * ProgressThrottle::kIntervalMs);
    EXPECT_EQ(passed.size(), 2) << "what was held back never shows after the end";

    // The next command starts afresh: its first report shows at once.
    throttle.report(at(3));
    EXPECT_EQ(passed.back(), at(3));
}

} // namespace
