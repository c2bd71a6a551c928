#pragma once

#include "support/FileLock.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// The system hosts file on disk: found, read, and appended to in place.
//
// Appends open the existing file with O_APPEND and never create or replace it:
// the file is often a bind mount, where a rename fails, and a rename would
// lose its owner and mode. Each append holds an flock on the file, so that
// another instance neither appends in between nor sees half an entry, and goes
// out in one write; a failed or short write is cut back to the old length.
// Instances scanning at once take turns at the lock: an append never waits for
// it; the scan tries once (tryAddEntry) and retries on its event loop with a
// LockWaiter, until the wait's bound, before the file counts as one it cannot
// open.
class HostsFileStore {
public:
    // "/etc/hosts", or the file that LANTERNA_HOSTS_FILE names.
    static QString systemPath();

    explicit HostsFileStore(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    struct ReadResult {
        enum class Outcome {
            Read,
            CouldNotOpen, // missing, or not readable
            Empty,
            TooLarge, // more than kMaxReadBytes
        };
        Outcome outcome = Outcome::Read;
        QByteArray contents;
    };
    // A hosts file is small; one that is not is refused rather than read.
    static constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;
    ReadResult read() const;

    enum class WriteOutcome {
        Written,
        AlreadyPresent, // the entry is in the file; nothing written
        NameRefused,    // not a valid host name; nothing written
        CouldNotOpen,   // missing, not writable, or kept locked by another writer
        WriteFailed,    // the write failed or came up short, and was cut back
    };
    // At the start of a scan that adds its responders; nothing when another
    // holder has the file's lock.
    std::optional<WriteOutcome> tryAddMarker() const;
    // For a responder and its name; the presence test runs under the same
    // lock as the write. Nothing when another holder has the file's lock.
    std::optional<WriteOutcome> tryAddEntry(std::uint32_t address, const QString& name) const;

    // The scan's results line for an entry that was not written for a fault
    // ("\r\nError opening hosts file." ...); empty for Written and AlreadyPresent.
    static QString resultsLine(WriteOutcome outcome);
    // The outcome in a record: "written", "already_present", "name_refused",
    // "could_not_open" or "write_failed".
    static QString outcomeName(WriteOutcome outcome);

private:
    // Nothing when another holder has the file's lock.
    std::optional<WriteOutcome>
    appendLocked(const std::function<QByteArray(QByteArrayView contents)>& bytesFor) const;

    QString path_;
};
