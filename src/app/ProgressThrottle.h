#pragma once

#include "app/WorkProgress.h"

#include <QTimer>
#include <functional>
#include <optional>

// Passes a command's progress on at most ten times a second: a scan or a download
// reports on every address or read, far more often than a bar can be redrawn. The
// latest value held back is passed on when its turn comes, so a pause in the work
// still shows where it stands. nullopt (the work has ended) goes through at once.
class ProgressThrottle {
public:
    using Sink = std::function<void(const std::optional<WorkProgress>&)>;
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    static constexpr int kIntervalMs = 100;

    explicit ProgressThrottle(Sink sink, Clock clock = {});

    void report(const WorkProgress& progress);
    // The work has ended: what was held back is dropped and the sink told so, once.
    void end();

private:
    void pass(const std::optional<WorkProgress>& progress);

    Sink sink_;
    Clock clock_;
    QTimer held_;
    std::optional<WorkProgress> pending_;
    std::optional<qint64> lastPassed_;
    bool showing_ = false;
};
