#include "support/StreamedFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
FileWriter::Result osFailure(int osError, bool couldNotOpen = false)
{
    return {false, couldNotOpen, osError, QString::fromLocal8Bit(std::strerror(osError))};
}
} // namespace

FileWriter::Result StreamedFile::open(const QString& filePath)
{
    discard();
    const QFileInfo info(filePath);
    target_ = info.isSymLink() ? info.symLinkTarget() : filePath;
    int fd = -1;
    // A name of its own beside the target, created only if no one has it.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        aside_ = QStringLiteral("%1.%2").arg(target_).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                          QLatin1Char('0'));
        fd = ::open(QFile::encodeName(aside_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        failure_ = osFailure(errno, true);
        return failure_;
    }
    if (struct stat old; ::stat(QFile::encodeName(target_).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    file_ = std::make_unique<QFile>();
    file_->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
    failure_ = {};
    return {};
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
    file_.reset();
    if (std::rename(QFile::encodeName(aside_).constData(), QFile::encodeName(target_).constData()) != 0) {
        const FileWriter::Result failure = osFailure(errno);
        ::unlink(QFile::encodeName(aside_).constData());
        return failure;
    }
    return {};
}

void StreamedFile::discard()
{
    if (!file_)
        return;
    file_.reset();
    ::unlink(QFile::encodeName(aside_).constData());
}
