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
    // Locks a file that the caller holds open, the file itself rather than a
    // lock file beside it, for files where no file may be added (the hosts
    // file in /etc). It does not wait: a file another holder has locked is
    // reported at once, so that the caller, on the event loop, never blocks.
    // The descriptor stays the caller's; the lock ends with this object.
    explicit FileLock(int openFileDescriptor);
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
    bool ownsFd_ = true;
    QString errorText_;
};
