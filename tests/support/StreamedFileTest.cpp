// A file written as a download comes, that appears whole or not at all.
#include "support/StreamedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList filesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}
} // namespace

TEST(StreamedFileTest, TheOldFileStaysUntilTheCommitAndAfterADiscard)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.bin");
    writeFile(path, "old");
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "commit" : "discard");
        StreamedFile file;
        ASSERT_TRUE(file.open(path));
        ASSERT_TRUE(file.write("new "));
        ASSERT_TRUE(file.write(QByteArray("piece\0s", 7)));
        EXPECT_EQ(contents(path), "old") << "nothing shows before the end";
        EXPECT_EQ(filesIn(dir).size(), 2) << "the pieces go beside it";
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
    const mode_t mask = ::umask(022);
    StreamedFile file;
    ASSERT_TRUE(file.open(dir.filePath("new.bin")));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(modeOf(dir.filePath("new.bin")), 0644u);

    writeFile(dir.filePath("own.bin"), "old");
    ::chmod(QFile::encodeName(dir.filePath("own.bin")).constData(), 0600);
    ASSERT_TRUE(file.open(dir.filePath("own.bin")));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(modeOf(dir.filePath("own.bin")), 0600u);
    ::umask(mask);
}

TEST(StreamedFileTest, ThroughALinkTheFileItNamesIsReplaced)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("real.bin"), "old");
    ASSERT_TRUE(QFile::link(dir.filePath("real.bin"), dir.filePath("link.bin")));
    StreamedFile file;
    ASSERT_TRUE(file.open(dir.filePath("link.bin")));
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(dir.filePath("real.bin")), "new");
    EXPECT_TRUE(QFileInfo(dir.filePath("link.bin")).isSymLink());
}

TEST(StreamedFileTest, AFileThatCannotBeMadeIsReportedAtTheCommit)
{
    QTemporaryDir dir;
    StreamedFile file;
    EXPECT_FALSE(file.open(dir.filePath("missing/page.bin")));
    EXPECT_FALSE(file.write("bytes"));
    const FileWriter::Result result = file.commit();
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.couldNotOpen);
    EXPECT_EQ(result.osError, ENOENT);
}
