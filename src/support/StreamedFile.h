#pragma once

#include "support/FileWriter.h"

#include <QByteArrayView>
#include <QFile>

#include <memory>

// A file written piece by piece, as a download comes, that appears whole or not
// at all: the pieces go to a file beside it, renamed over it at commit(). Each
// write is unbuffered and in full; the first failure is kept, later writes do
// nothing, and commit() reports it with nothing left behind. The new file gets
// the old one's permissions, or the usual ones (0666 less the umask).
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

    // Starts writing aside for `filePath` (through a symbolic link, for the
    // file it names); a file still open is discarded. A failure is also kept
    // for commit().
    FileWriter::Result open(const QString& filePath);
    // False once a write has failed (or nothing is open).
    bool write(QByteArrayView bytes);
    // Puts the file in its place; on failure the old one stays as it was.
    FileWriter::Result commit();
    // Drops what was written; the old file stays as it was.
    void discard();

private:
    std::unique_ptr<QFile> file_;
    QString target_;
    QString aside_;
    FileWriter::Result failure_;
};
