/*
 * Blocks the two signals, watches a non-blocking descriptor for them and emits received() for each
 * one read. The old mask is kept for the destructor to restore.
 */
#include "cli/StopSignals.h"

#include <QSocketNotifier>
#include <sys/signalfd.h>
#include <unistd.h>

StopSignals::StopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &stopSignals, &previousMask_) != 0)
        return;
    fd_ = signalfd(-1, &stopSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StopSignals::readSignals);
}

StopSignals::~StopSignals()
{
    // notifier_ exists only when the whole takeover succeeded; otherwise the constructor left the
    // mask as it was.
    if (!notifier_)
        return;
    notifier_.reset();
    ::close(fd_);
    // A signal that came after the last one read ends the program here, as it would have.
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void StopSignals::readSignals()
{
    signalfd_siginfo info;
    // Several signals may be waiting; the read that finds none fails and ends the loop.
    while (::read(fd_, &info, sizeof info) == sizeof info)
        emit received(int(info.ssi_signo));
}
