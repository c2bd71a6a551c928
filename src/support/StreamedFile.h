#pragma once

#include "support/FileWriter.h"

#include <QByteArrayView>
#include <QFile>

#include <memory>

// A file written piece by piece, as a download comes, that appears whole or not
// at all. A regular file (or a name not yet taken) is replaced: the pieces go to
// an unnamed file in its folder (O_TMPFILE), linked in and renamed over it at
// commit(), so a process killed midway leaves nothing behind; only where the
// file system refuses unnamed files does a named one stand beside it. A
// symbolic link is followed to the file it names, and the link stays. Anything
// else that is not a folder (a device such as /dev/null, a FIFO) is written
// into directly, since replacing it would take it away from whoever uses it;
// what is written there cannot be taken back.
//
// Each write is unbuffered and in full; the first failure is kept, later writes
// do nothing, and commit() reports it. The new file gets the old one's
// permissions, or the usual ones (0666 less the umask).
//
// Like other download tools it does not sync before the rename: syncing costs
// as much as the transfer itself on loopback. A power loss just after a commit
// may then leave the file empty or short on a file system that does not flush
// a file renamed over another (ext4 does, by default).
class StreamedFile {
public:
    StreamedFile() = default;
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;
    ~StreamedFile() { discard(); }

    // Starts writing for `filePath`; a file still open is discarded. A folder,
    // a file that cannot be written, or one that cannot be made fails here,
    // before any byte is written; the failure is also kept for commit().
    FileWriter::Result open(const QString& filePath);
    // False once a write has failed (or nothing is open).
    bool write(QByteArrayView bytes);
    // Puts the file in its place; on failure the old one stays as it was.
    FileWriter::Result commit();
    // Drops what was written; the old file stays as it was.
    void discard();
    // The bytes go straight into the target (a device or a FIFO): a discard
    // cannot take them back.
    bool writesDirectly() const { return direct_; }

private:
    FileWriter::Result openAside();
    FileWriter::Result openDirectly();
    void adopt(int fd);

    std::unique_ptr<QFile> file_;
    QString target_; // the file replaced or written into, links followed
    QString aside_;  // the named file beside it, when an unnamed one could not be made
    bool direct_ = false;
    FileWriter::Result failure_;
};
