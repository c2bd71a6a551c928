#include "support/FileWriter.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>

namespace {
FileWriter::Result failure(const QFileDevice& file, int osError, bool couldNotOpen = false)
{
    return {false, couldNotOpen, osError, file.errorString()};
}
} // namespace

bool FileWriter::writeAll(QFileDevice& file, QByteArrayView bytes, int& osError)
{
    for (qsizetype done = 0; done < bytes.size();) {
        errno = 0;
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            osError = errno;
            return false;
        }
        done += written;
    }
    return true;
}

FileWriter::Result FileWriter::replace(const QString& filePath, const QByteArray& contents)
{
    QSaveFile file(filePath);
    int osError = 0;
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file, errno, true);
    if (!writeAll(file, contents, osError)) {
        file.cancelWriting();
        return failure(file, osError);
    }
    errno = 0;
    if (!file.commit())
        return failure(file, errno);
    return {};
}

FileWriter::Result FileWriter::append(const QString& filePath, const QByteArray& bytes)
{
    QFile file(filePath);
    int osError = 0;
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return failure(file, errno, true);
    // Taken before writing, as this is the length a failed append is cut back to.
    const qint64 oldSize = file.size();
    if (!writeAll(file, bytes, osError)) {
        // The part that was written would run into the next append.
        file.resize(oldSize);
        return failure(file, osError);
    }
    return {};
}
