#include "support/FileLock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {
QString textOf(int error)
{
    if (error == EWOULDBLOCK)
        return QStringLiteral("it stayed locked by another program");
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

FileLock::FileLock(const QString& lockFilePath, std::chrono::milliseconds maxWait)
{
    const int fd = ::open(QFile::encodeName(lockFilePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        osError_ = errno;
        errorText_ = textOf(osError_);
        return;
    }
    if (!acquire(fd, maxWait)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::FileLock(int openFileDescriptor) : ownsFd_(false)
{
    if (acquire(openFileDescriptor, std::chrono::milliseconds::zero()))
        fd_ = openFileDescriptor;
}

bool FileLock::acquire(int fd, std::chrono::milliseconds maxWait)
{
    // flock has no time-out of its own: polling is the only bounded wait. The
    // first retries come quickly, since a holder usually keeps the lock for a
    // fraction of a millisecond.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + maxWait;
    std::chrono::microseconds pause{200};
    constexpr std::chrono::microseconds kLongestPause{20'000};
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        const int error = errno;
        if (error == EINTR)
            continue;
        const Clock::time_point now = Clock::now();
        if (error != EWOULDBLOCK || now >= deadline) {
            osError_ = error;
            errorText_ = textOf(error);
            return false;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, kLongestPause);
    }
}

FileLock::~FileLock()
{
    if (fd_ < 0)
        return;
    // Closing our own descriptor releases the lock; the caller's stays open and must be unlocked
    // explicitly.
    if (ownsFd_)
        ::close(fd_);
    else
        ::flock(fd_, LOCK_UN);
}
