#pragma once

#include "support/FileWriter.h"

#include <QByteArrayView>
#include <QSaveFile>

#include <memory>

// A file written piece by piece, as a download comes, that appears whole or not
// at all: the pieces go to a file beside it, which replaces it only at commit()
// (synced first, so that a power loss leaves the old file or the new one, never
// an empty one). Each write is unbuffered and in full; the first failure is
// kept, later writes do nothing, and commit() reports it with nothing left behind.
class StreamedFile {
public:
    // Starts writing aside for `filePath`; a file still open is discarded. A
    // failure is also kept for commit().
    FileWriter::Result open(const QString& filePath);
    bool isOpen() const { return file_ != nullptr; }
    // False once a write has failed (or nothing is open).
    bool write(QByteArrayView bytes);
    // Puts the file in its place; on failure the old one stays as it was.
    FileWriter::Result commit();
    // Drops what was written; the old file stays as it was.
    void discard();

private:
    std::unique_ptr<QSaveFile> file_;
    FileWriter::Result failure_;
};
