/*
 * Checks the list of earlier inputs behind a host field, from raw bytes to entries and back to the
 * file. parseLines splits the contents in file order, load keeps the newest hundred in reverse
 * order, and add puts a new entry at the top of the list and, if history is on, at the end of the
 * file. Problems go to the view passed to load, while add answers just with true or false.
 */
#include "app/HostHistory.h"
#include "fixtures/RecordingView.h"
#include "fixtures/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Counting starts at 0, so 150 lines run from host0 to host149.
QByteArray numberedLines(int count)
{
    QByteArray contents;
    for (int i = 0; i < count; ++i)
        contents += "host" + QByteArray::number(i) + "\r\n";
    return contents;
}

} // namespace

TEST(HostHistoryTest, ParsesLinesByTheFileRules)
{
    const QString long600 = QString(511, u'a') + QString(89, u'b');
    // Text between a stray CR and the line end is dropped, and empty lines yield no entry. Longer
    // lines are cut every 511 characters: 600 gives 511 + 89, and 1023 gives 511 + 511 + 1. The
    // limit counts decoded characters, so "ä" with its two UTF-8 bytes counts once.
    const struct {
        QByteArray contents;
        QStringList entries;
    } cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"abc\rxyz\r\n", {"abc"}},
        {"\r\n\r\nkept\r\n\r\n", {"kept"}},
        {"last line without end", {"last line without end"}},
        {"unix\nlines\n", {"unix", "lines"}},
        {QByteArray(511, 'x') + "\r\n", {QString(511, u'x')}},
        {long600.toLatin1() + "\r\n", {QString(511, u'a'), QString(89, u'b')}},
        {QByteArray(1023, 'y'), {QString(511, u'y'), QString(511, u'y'), QStringLiteral("y")}},
        // Split by characters, never inside one.
        {QString(600, u'\u00e4').toUtf8(), {QString(511, u'\u00e4'), QString(89, u'\u00e4')}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostHistory::parseLines(c.contents), c.entries) << c.contents.left(40).toStdString();
}

TEST(HostHistoryTest, LoadKeepsTheNewestHundredLinesNewestFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ping.dat");
    ASSERT_TRUE(writeAll(path, numberedLines(150)));
    HostHistory history(path);
    RecordingView view;
    EXPECT_TRUE(history.load(&view, "Ping"));
    // Of host0 to host149, the hundred newest end at host50.
    ASSERT_EQ(history.entries().size(), 100);
    EXPECT_EQ(history.entries().first(), "host149");
    EXPECT_EQ(history.entries().last(), "host50");
    EXPECT_TRUE(view.calls.isEmpty());
}

TEST(HostHistoryTest, MissingFileLoadsNothingSilently)
{
    QTemporaryDir dir;
    HostHistory history(dir.filePath("none.dat"));
    RecordingView view;
    // A missing file is the normal state before anything is stored, so it returns false without a
    // message. The read error in the next test returns true, so the result alone doesn't tell
    // whether entries were loaded.
    EXPECT_FALSE(history.load(&view, "Ping"));
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_TRUE(view.calls.isEmpty());
}

TEST(HostHistoryTest, ReadErrorBeepsAndShowsItsCause)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.dat");
    ASSERT_TRUE(QDir().mkdir(path)); // opens, but cannot be read
    HostHistory history(path);
    RecordingView view;
    EXPECT_TRUE(history.load(&view, "TraceRoute"));
    EXPECT_EQ(view.calls,
              QStringList({"beep", "messageBox Stop [TraceRoute]: The file could not be accessed."}));
}

TEST(HostHistoryTest, ErrorTextsByCause)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOENT, "The file could not be found."},
        {ENOTDIR, "All or part of the path is invalid."},
        {EACCES, "The file could not be accessed."},
        {EIO, "There was a hardware error."},
        {ENOSPC, "Disk is full."},
        {EBADF, "Unknown disk error."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostHistory::errorText(c.error), c.text);
}

TEST(HostHistoryTest, AddSkipsEmptyMultiLineAndCaseInsensitiveDuplicates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("daytime.dat");
    ASSERT_TRUE(writeAll(path, "localhost\r\n"));
    HostHistory history(path);
    // A null view will do here because the file is readable and there is nothing to report.
    history.load(nullptr, "Daytime");

    // The comparison ignores case and covers entries that came from the file. A refused entry
    // changes neither the list nor the file.
    EXPECT_FALSE(history.add("LocalHost", true));
    EXPECT_FALSE(history.add("", true));
    EXPECT_FALSE(history.add("a\r\nb", true)); // would be read back as two entries
    EXPECT_FALSE(history.add("c\nd", true));
    EXPECT_EQ(readAll(path), "localhost\r\n");
    EXPECT_EQ(history.entries(), QStringList({"localhost"}));

    // The same entry goes to opposite ends: last in the file, first in the list.
    EXPECT_TRUE(history.add("time.example.net", true));
    EXPECT_EQ(readAll(path), "localhost\r\ntime.example.net\r\n");
    EXPECT_EQ(history.entries(), QStringList({"time.example.net", "localhost"}));
}

TEST(HostHistoryTest, AddWithHistoryOffKeepsTheEntryInMemoryOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("echo.dat");
    HostHistory history(path);
    // The result is true because the list took the entry; it doesn't say that anything was
    // written.
    EXPECT_TRUE(history.add("127.0.0.1", false));
    EXPECT_EQ(history.entries(), QStringList({"127.0.0.1"}));
    EXPECT_FALSE(QFile::exists(path));
}
