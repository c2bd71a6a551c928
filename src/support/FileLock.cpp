/*
 * Takes an exclusive flock, either waiting on a lock file it opens or trying once on the caller's
 * descriptor. fd_ is set only when the lock is held, and locked() and the destructor go by that.
 */
#include "support/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::FileLock(const QString& lockFilePath)
{
    const int fd = ::open(QFile::encodeName(lockFilePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        errorText_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Read before close(), which may change errno.
        errorText_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::FileLock(int openFileDescriptor) : ownsFd_(false)
{
    int rc;
    do
        rc = ::flock(openFileDescriptor, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        errorText_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    fd_ = openFileDescriptor;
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
