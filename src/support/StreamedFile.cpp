#include "support/StreamedFile.h"

#include <cerrno>

FileWriter::Result StreamedFile::open(const QString& filePath)
{
    discard();
    auto file = std::make_unique<QSaveFile>(filePath);
    errno = 0;
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failure_ = {false, true, errno, file->errorString()};
        return failure_;
    }
    file_ = std::move(file);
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
    errno = 0;
    const bool committed = file_->commit();
    const FileWriter::Result result =
        committed ? FileWriter::Result{} : FileWriter::Result{false, false, errno, file_->errorString()};
    file_.reset();
    return result;
}

void StreamedFile::discard()
{
    if (file_)
        file_->cancelWriting();
    file_.reset();
}
