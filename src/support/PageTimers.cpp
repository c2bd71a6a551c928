/*
 * Keeps one QTimer per number in a map; a killed timer stays there, stopped, so setting its number
 * again reuses both the timer and its connection.
 */
#include "support/PageTimers.h"

#include <QTimer>

PageTimers::PageTimers(QObject* parent) : QObject(parent)
{
}

PageTimers::~PageTimers() = default;

void PageTimers::setTimer(int id, int ms)
{
    std::unique_ptr<QTimer>& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setTimerType(Qt::PreciseTimer);
        // Connected at creation only: connecting again on a later setTimer() would emit
        // timeout(id) twice per period.
        QObject::connect(timer.get(), &QTimer::timeout, this, [this, id] { emit timeout(id); });
    }
    timer->start(ms);
}

bool PageTimers::killTimer(int id)
{
    const auto found = timers_.find(id);
    if (found == timers_.end() || !found->second->isActive())
        return false;
    found->second->stop();
    return true;
}

bool PageTimers::isActive(int id) const
{
    const auto found = timers_.find(id);
    return found != timers_.end() && found->second->isActive();
}
