#include "support/StreamedFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int kMaxLinks = 40;
// Names tried for a file beside the target before giving up.
constexpr int kNameAttempts = 16;

FileWriter::Result osFailure(int osError, bool couldNotOpen = false)
{
    return {false, couldNotOpen, osError, QString::fromLocal8Bit(std::strerror(osError))};
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The name a chain of symbolic links ends in, for a file not made yet. Empty
// (errno ELOOP) past as many links as the kernel follows.
QString followLinks(QString path)
{
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        path = info.symLinkTarget();
    }
    errno = ELOOP;
    return {};
}

// Runs `make` on names of their own beside `target` until one is free; the
// name taken is left in `name`. `make` returns -1 with errno set on failure.
int besideTarget(const QString& target, QString* name, const std::function<int(const QByteArray&)>& make)
{
    int result = -1;
    for (int attempt = 0; attempt < kNameAttempts && result < 0; ++attempt) {
        *name = QStringLiteral("%1.%2").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                        QLatin1Char('0'));
        result = make(encoded(*name));
        if (result < 0 && errno != EEXIST)
            break;
    }
    return result;
}
} // namespace

FileWriter::Result StreamedFile::open(const QString& filePath)
{
    discard();
    direct_ = false;
    aside_.clear();
    const QByteArray path = encoded(filePath);
    // What the path leads to, as the kernel follows it: that also resolves
    // links such as /dev/stdout that no text names.
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno != ENOENT) {
            failure_ = osFailure(errno, true);
            return failure_;
        }
        // A name not made yet, or a link to one: the file is made where the links end.
        target_ = followLinks(filePath);
        failure_ = target_.isEmpty() ? osFailure(errno, true) : openAside();
    } else if (S_ISDIR(st.st_mode)) {
        failure_ = osFailure(EISDIR, true);
    } else if (!S_ISREG(st.st_mode)) {
        target_ = filePath;
        failure_ = openDirectly();
    } else if (::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0) {
        // Renaming over a file the user may not write would still work; it is
        // refused as writing into it would be.
        failure_ = osFailure(errno, true);
    } else {
        target_ = QFileInfo(filePath).canonicalFilePath();
        failure_ = openAside();
        if (failure_)
            ::fchmod(file_->handle(), st.st_mode & 07777);
    }
    return failure_;
}

FileWriter::Result StreamedFile::openAside()
{
    const QByteArray folder = encoded(QFileInfo(target_).absolutePath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        fd = besideTarget(target_, &aside_, [](const QByteArray& name) {
            return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        });
    }
    if (fd < 0)
        return osFailure(errno, true);
    adopt(fd);
    return {};
}

FileWriter::Result StreamedFile::openDirectly()
{
    // O_NONBLOCK so that opening a FIFO no one reads fails (ENXIO) instead of
    // waiting for a reader; the writes then wait for the reader as they would
    // on standard output.
    const int fd = ::open(encoded(target_).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return osFailure(errno, true);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    direct_ = true;
    adopt(fd);
    return {};
}

void StreamedFile::adopt(int fd)
{
    file_ = std::make_unique<QFile>();
    file_->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
}

bool StreamedFile::write(QByteArrayView bytes)
{
    if (!file_ || !failure_)
        return false;
    int osError = 0;
    if (FileWriter::writeAll(*file_, bytes, osError))
        return true;
    failure_ = {false, false, osError, file_->errorString()};
    return false;
}

FileWriter::Result StreamedFile::commit()
{
    if (!failure_) {
        const FileWriter::Result failure = failure_;
        discard();
        return failure;
    }
    if (!file_)
        return {false, true, 0, QStringLiteral("nothing was written")};
    if (direct_) {
        file_.reset();
        return {};
    }
    if (aside_.isEmpty()) {
        // The unnamed file gets a name beside the target, then takes the target's.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file_->handle());
        if (besideTarget(target_, &aside_, [&self](const QByteArray& name) {
                return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW);
            }) < 0) {
            const FileWriter::Result failure = osFailure(errno);
            aside_.clear();
            discard();
            return failure;
        }
    }
    file_.reset();
    if (std::rename(encoded(aside_).constData(), encoded(target_).constData()) != 0) {
        const FileWriter::Result failure = osFailure(errno);
        ::unlink(encoded(aside_).constData());
        aside_.clear();
        return failure;
    }
    aside_.clear();
    return {};
}

void StreamedFile::discard()
{
    if (!file_)
        return;
    file_.reset();
    if (!aside_.isEmpty())
        ::unlink(encoded(aside_).constData());
    aside_.clear();
}
