// A file written as a download comes, that appears whole or not at all.
#include "support/StreamedFile.h"

#include "fixtures/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Hidden and system entries are listed too, so a leftover whose name starts with a dot would also
// break the comparison with the one expected name.
QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

mode_t modeOf(const QString& path)
{
    // Zeroed first, so a path that cannot be read gives mode 0, which matches none of the modes
    // the tests expect. stat follows links, so a link reports the mode of its target.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // The mask drops the file type bits and keeps the permission bits, so a plain file compares
    // equal to 0644 and not to 0100644.
    return st.st_mode & 07777;
}
} // namespace

TEST(StreamedFileTest, TheOldFileStaysUntilTheCommitAndAfterADiscard)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.bin");
    ASSERT_TRUE(writeAll(path, "old"));
    // The discard round goes first because it leaves "old" in place, so the commit round starts
    // from the same content.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "commit" : "discard");
        StreamedFile file;
        ASSERT_TRUE(file.open(path));
        ASSERT_TRUE(file.write("new "));
        // The length is passed because the piece holds a zero byte, at which a plain C string
        // would end. Its 7 bytes after the 4 of "new " make the 11 compared below.
        ASSERT_TRUE(file.write(QByteArray("piece\0s", 7)));
        EXPECT_EQ(contents(path), "old") << "nothing shows before the end";
        EXPECT_EQ(filesIn(dir), QStringList{"page.bin"}) << "the pieces go to a file without a name";
        if (keep)
            EXPECT_TRUE(file.commit());
        else
            file.discard();
        EXPECT_EQ(contents(path), keep ? QByteArray("new piece\0s", 11) : QByteArray("old"));
        EXPECT_EQ(filesIn(dir), QStringList{"page.bin"}) << "nothing is left beside it";
    }
}

TEST(StreamedFileTest, ANewFileHasTheUsualModeAndAReplacedOneKeepsItsOwn)
{
    QTemporaryDir dir;
    // The umask belongs to the whole process, so it is fixed here and put back at the end. With
    // 022 the usual 0666 for a new file becomes 0644.
    const mode_t mask = ::umask(022);
    StreamedFile file;
    ASSERT_TRUE(file.open(dir.filePath("new.bin")));
    // Nothing was written, yet the commit still makes the file, empty.
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(modeOf(dir.filePath("new.bin")), 0644u);

    ASSERT_TRUE(writeAll(dir.filePath("own.bin"), "old"));
    ::chmod(QFile::encodeName(dir.filePath("own.bin")).constData(), 0600);
    // The same object is opened again after its commit. A mode taken from the umask would be 0644,
    // so 0600 can only come from the file being replaced.
    ASSERT_TRUE(file.open(dir.filePath("own.bin")));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(modeOf(dir.filePath("own.bin")), 0600u);
    ::umask(mask);
}

TEST(StreamedFileTest, ThroughALinkTheFileItNamesIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeAll(dir.filePath("real.bin"), "old"));
    ASSERT_TRUE(QFile::link(dir.filePath("real.bin"), dir.filePath("link.bin")));
    StreamedFile file;
    ASSERT_TRUE(file.open(dir.filePath("link.bin")));
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(dir.filePath("real.bin")), "new");
    // Renaming onto the path as given would have put a plain file where the link was.
    EXPECT_TRUE(QFileInfo(dir.filePath("link.bin")).isSymLink());
}

TEST(StreamedFileTest, AFileThatCannotBeMadeIsReportedAtTheCommit)
{
    QTemporaryDir dir;
    StreamedFile file;
    // The folder "missing" does not exist, hence ENOENT below.
    EXPECT_FALSE(file.open(dir.filePath("missing/page.bin")));
    EXPECT_FALSE(file.write("bytes"));
    // The commit repeats the failure of the open, so a caller that checks only the last result
    // still learns the cause.
    const FileWriter::Result result = file.commit();
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.couldNotOpen);
    EXPECT_EQ(result.osError, ENOENT);
}

TEST(StreamedFileTest, ALinkToANameNotMadeYetMakesTheFileItNames)
{
    QTemporaryDir dir;
    // Both links are made before their target exists: first.lnk names second.lnk, which names
    // new.bin. The whole chain has to be followed to find where the file goes.
    ASSERT_TRUE(QFile::link(dir.filePath("new.bin"), dir.filePath("second.lnk")));
    ASSERT_TRUE(QFile::link(dir.filePath("second.lnk"), dir.filePath("first.lnk")));
    StreamedFile file;
    ASSERT_TRUE(file.open(dir.filePath("first.lnk")));
    ASSERT_TRUE(file.write("made"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(dir.filePath("new.bin")), "made");
    EXPECT_TRUE(QFileInfo(dir.filePath("first.lnk")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("second.lnk")).isSymLink());
}

// A device or a FIFO is written into, never renamed over: whoever reads it
// still has it.
TEST(StreamedFileTest, ADeviceOrAFifoIsWrittenIntoAndStays)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reader must be there before the writer opens, since a FIFO nobody reads is refused, as
    // the next test shows. O_NONBLOCK lets this open return without waiting for a writer.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("pipe.lnk")));
    for (const QString& path : {fifo, dir.filePath("pipe.lnk")}) {
        SCOPED_TRACE(path.toStdString());
        StreamedFile file;
        ASSERT_TRUE(file.open(path));
        EXPECT_TRUE(file.writesDirectly());
        ASSERT_TRUE(file.write("through"));
        ASSERT_TRUE(file.commit());
        char got[16] = {};
        // The 7 bytes of "through" are already in the pipe after the commit. The zeroed buffer
        // ends the text for the comparison.
        EXPECT_EQ(::read(reader, got, sizeof got), 7);
        EXPECT_EQ(QByteArray(got), "through");
    }
    ::close(reader);
    // lstat does not follow links, so a link or a plain file left in place of the FIFO would be
    // noticed.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    StreamedFile null;
    ASSERT_TRUE(null.open("/dev/null"));
    ASSERT_TRUE(null.write("gone"));
    ASSERT_TRUE(null.commit());
    ASSERT_EQ(::lstat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(StreamedFileTest, WhatCannotBeWrittenFailsAtTheOpen)
{
    QTemporaryDir dir;
    // No reader opens this FIFO. A blocking open for writing would wait for one, so ENXIO also
    // shows that the open does not hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("unread")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("loop.b"), dir.filePath("loop.a")));
    ASSERT_TRUE(QFile::link(dir.filePath("loop.a"), dir.filePath("loop.b")));
    ASSERT_TRUE(writeAll(dir.filePath("readonly.bin"), "old"));
    ::chmod(QFile::encodeName(dir.filePath("readonly.bin")).constData(), 0444);
    struct Case {
        const char* name;
        int osError;
    } cases[] = {
        {"", EISDIR}, // the folder itself
        {"unread", ENXIO},
        {"loop.a", ELOOP},
        {"readonly.bin", EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.osError == EACCES && ::geteuid() == 0)
            continue; // root may write any file
        StreamedFile file;
        const FileWriter::Result opened = file.open(dir.filePath(c.name));
        EXPECT_FALSE(opened);
        EXPECT_TRUE(opened.couldNotOpen);
        EXPECT_EQ(opened.osError, c.osError);
        // After a failed open the object can still be called: the write and the commit report
        // failure too.
        EXPECT_FALSE(file.write("bytes"));
        EXPECT_FALSE(file.commit());
    }
    // A rename needs write permission on the folder only, so it could replace a read-only file.
    // The old content shows that the file's own permission is respected.
    EXPECT_EQ(contents(dir.filePath("readonly.bin")), "old");
}
