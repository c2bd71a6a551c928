#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFileDevice;

// Writes files so that a failure is always seen: the bytes are written
// unbuffered and in full, or the call reports why not. (A buffered QSaveFile
// would commit a file cut short by a full disk.)
class FileWriter {
public:
    struct Result {
        bool ok = true;
        bool couldNotOpen = false; // failed before a byte was written
        int osError = 0;           // errno of the failure, 0 when unknown
        QString errorText;         // the platform's reason, for messages
        explicit operator bool() const { return ok; }
    };

    // Replaces the file's contents at once (write aside, then rename): on any
    // failure the old file stays as it was and nothing is left beside it.
    static Result replace(const QString& filePath, const QByteArray& contents);
    // Appends the bytes, creating the file. A failed or short write is cut back
    // to the old end of the file, so nothing of the bytes stays; that cuts only
    // these bytes when no one else appends meanwhile, which callers sharing the
    // file ensure with a lock.
    static Result append(const QString& filePath, const QByteArray& bytes);
    // Writes all of `bytes` to an open file; false with `osError` set (errno,
    // 0 when unknown) when a write comes up short.
    static bool writeAll(QFileDevice& file, QByteArrayView bytes, int& osError);
};
