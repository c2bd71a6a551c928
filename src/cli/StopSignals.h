#pragma once

#include <QObject>
#include <csignal>
#include <memory>

class QSocketNotifier;

// SIGINT and SIGTERM as events of the event loop. They are blocked and read from
// a signalfd, so no code runs in a signal handler and the page is stopped from
// the loop like a press of Stop. Make it before any thread starts: threads
// inherit the blocked mask, and a signal left open to one of them would still
// end the program at once. A child process would inherit the mask as well; the
// command line starts none.
class StopSignals : public QObject {
    Q_OBJECT
public:
    // When the signals cannot be taken over, they end the program as usual.
    StopSignals();
    ~StopSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignals();

    sigset_t previousMask_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
