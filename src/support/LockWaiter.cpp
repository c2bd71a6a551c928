#include "support/LockWaiter.h"

#include <algorithm>

namespace {
// A holder usually keeps its lock for a fraction of a millisecond, so the
// first retries come quickly; later ones spread out to spare the loop.
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{20};
} // namespace

LockWaiter::LockWaiter(std::chrono::milliseconds maxWait) : maxWait_(maxWait)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { retry(); });
}

void LockWaiter::start(Attempt attempt, Finished finished)
{
    attempt_ = std::move(attempt);
    finished_ = std::move(finished);
    deadline_ = QDeadlineTimer(maxWait_, Qt::PreciseTimer);
    pause_ = kFirstPause;
    timer_.start(std::min(pause_, maxWait_));
}

void LockWaiter::cancel()
{
    timer_.stop();
    attempt_ = {};
    finished_ = {};
}

void LockWaiter::retry()
{
    if (attempt_()) {
        finish(true);
        return;
    }
    const auto left = deadline_.remainingTimeAsDuration();
    if (left <= std::chrono::nanoseconds::zero()) {
        finish(false);
        return;
    }
    pause_ = std::min(pause_ * 2, kLongestPause);
    timer_.start(std::min(pause_, std::chrono::ceil<std::chrono::milliseconds>(left)));
}

// The state is cleared before the call, so that `finished` may start the next wait.
void LockWaiter::finish(bool got)
{
    const Finished finished = std::move(finished_);
    attempt_ = {};
    finished_ = {};
    finished(got);
}
