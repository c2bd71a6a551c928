#pragma once

#include "support/FileLock.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <chrono>
#include <functional>

// Waits for a lock that another program holds without holding up the event
// loop: the attempt, which tries the lock once without blocking, runs again
// on a timer after short growing pauses until it goes through or the wait's
// bound has passed. A caller tries once itself first, so that a free lock
// costs no turn of the loop.
class LockWaiter {
public:
    // True when the attempt went through (whatever it then did); false when
    // another holder still has the lock.
    using Attempt = std::function<bool()>;
    // True when an attempt went through; false when the bound passed first.
    using Finished = std::function<void(bool)>;

    explicit LockWaiter(std::chrono::milliseconds maxWait = FileLock::kMaxWait);
    LockWaiter(const LockWaiter&) = delete;
    LockWaiter& operator=(const LockWaiter&) = delete;

    // Starts a wait after `attempt` found the lock held; `finished` is called
    // once, from the event loop, unless the wait is cancelled first.
    void start(Attempt attempt, Finished finished);
    // Ends a wait under way; its `finished` is not called.
    void cancel();
    bool waiting() const { return timer_.isActive(); }

private:
    void retry();
    void finish(bool got);

    std::chrono::milliseconds maxWait_;
    QTimer timer_;
    QDeadlineTimer deadline_;
    std::chrono::milliseconds pause_{};
    Attempt attempt_;
    Finished finished_;
};
