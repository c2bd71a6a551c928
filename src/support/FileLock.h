#pragma once

#include <QFile>
#include <QString>

// An exclusive advisory lock (flock) on a lock file beside the file it guards,
// held while the object lives. The kernel drops it when its holder ends, even
// by a crash, so a killed instance never leaves a lock that others must wait
// out. Holders keep it only for one read-change-write of a small file.
class FileLock {
public:
    explicit FileLock(const QString& lockFilePath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file that guards `filePath`: "<file>.lock", kept beside it.
    static QString pathFor(const QString& filePath) { return filePath + QStringLiteral(".lock"); }

    bool locked() const { return fd_ >= 0; }
    // The platform's reason when the lock could not be had.
    const QString& errorText() const { return errorText_; }

private:
    int fd_ = -1;
    QString errorText_;
};
