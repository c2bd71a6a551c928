#pragma once

// A page's timers, known by number as with SetTimer and KillTimer: each one
// repeats until it is killed.

#include <QObject>
#include <map>
#include <memory>

class QTimer;

class PageTimers : public QObject {
    Q_OBJECT
public:
    explicit PageTimers(QObject* parent = nullptr);
    ~PageTimers() override;

    // Starts timer `id` with period `ms`, from now, also when it is running.
    void setTimer(int id, int ms);
    // False when the timer was not running.
    bool killTimer(int id);
    bool isActive(int id) const;

signals:
    void timeout(int id);

private:
    std::map<int, std::unique_ptr<QTimer>> timers_;
};
