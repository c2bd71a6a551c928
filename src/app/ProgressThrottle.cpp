/*
 * Spaces out the progress values that reach the sink. A report goes through at once if the
 * interval has passed, otherwise it waits in `pending_` for the single-shot timer, and both routes
 * meet in pass(), which notes the time.
 */
#include "app/ProgressThrottle.h"

#include <QElapsedTimer>

ProgressThrottle::ProgressThrottle(Sink sink, Clock clock) : sink_(std::move(sink)), clock_(std::move(clock))
{
    if (!clock_) {
        clock_ = [started = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }()] { return started.elapsed(); };
    }
    held_.setSingleShot(true);
    QObject::connect(&held_, &QTimer::timeout, [this] {
        if (pending_)
            pass(std::exchange(pending_, std::nullopt));
    });
}

void ProgressThrottle::report(const WorkProgress& progress)
{
    const qint64 now = clock_();
    if (!lastPassed_ || now - *lastPassed_ >= kIntervalMs) {
        held_.stop();
        pending_.reset();
        pass(progress);
        return;
    }
    pending_ = progress;
    // A report 30 ms after the last pass starts the timer with 70 ms; later ones only replace the
    // waiting value.
    if (!held_.isActive())
        held_.start(int(kIntervalMs - (now - *lastPassed_)));
}

void ProgressThrottle::end()
{
    held_.stop();
    pending_.reset();
    lastPassed_.reset();
    // A second end(), or one before anything was shown, leaves the sink alone.
    if (std::exchange(showing_, false))
        sink_(std::nullopt);
}

void ProgressThrottle::pass(const std::optional<WorkProgress>& progress)
{
    lastPassed_ = clock_();
    showing_ = true;
    sink_(progress);
}
