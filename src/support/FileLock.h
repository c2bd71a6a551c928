#pragma once

#include "support/FileWriter.h"

#include <QFile>
#include <QString>
#include <chrono>

// An exclusive advisory lock (flock) on a lock file beside the file it guards,
// held while the object lives. The kernel drops it when its holder ends, even
// by a crash, so a killed instance never leaves a lock that others must wait
// out. Holders keep it only for one read-change-write of a small file, so a
// lock that is not free within the wait is held by a stuck or hostile
// program: the wait gives up then rather than freeze the caller for good.
// The wait sleeps on the calling thread; a caller on the event loop that may
// meet a long holder tries with no wait and retries with a LockWaiter.
class FileLock {
public:
    // How long a LockWaiter waits for the hosts file's lock before the caller
    // is refused: instances scanning at once queue at it entry by entry.
    static constexpr std::chrono::milliseconds kMaxWait{5000};
    // The wait for a lock file: settings, histories and logs are written from
    // the event loop, and their holders keep the lock for well under a
    // millisecond, so a pause longer than a blink means a stuck holder.
    static constexpr std::chrono::milliseconds kBriefWait{200};

    explicit FileLock(const QString& lockFilePath, std::chrono::milliseconds maxWait = kBriefWait);
    // Locks a file that the caller holds open, the file itself rather than a
    // lock file beside it, for files where no file may be added (the hosts
    // file in /etc). The descriptor stays the caller's; the lock ends with
    // this object. It is tried once, never waited for: its holder may be any
    // program, so the caller waits on its event loop (LockWaiter).
    explicit FileLock(int openFileDescriptor);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock file that guards `filePath`: "<file>.lock", kept beside it.
    static QString pathFor(const QString& filePath) { return filePath + QStringLiteral(".lock"); }

    bool locked() const { return fd_ >= 0; }
    // The errno of the failure when the lock could not be had (EWOULDBLOCK
    // when another holder kept it all the wait), and its text.
    int osError() const { return osError_; }
    const QString& errorText() const { return errorText_; }
    // The failure of a write that could not have the lock: nothing written.
    FileWriter::Result refusal() const { return {false, true, osError_, errorText_}; }

private:
    bool acquire(int fd, std::chrono::milliseconds maxWait);

    int fd_ = -1;
    bool ownsFd_ = true;
    int osError_ = 0;
    QString errorText_;
};
