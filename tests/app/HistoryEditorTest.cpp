/*
 * Edits a history file through a list that runs the other way: the file has its oldest line first,
 * the list its newest. Constructing an editor reads the file, select picks a row for the moves and
 * remove, and save writes the result back. An empty result from save means success; otherwise it
 * holds the message to show. Lines that the list leaves out or can't display exactly still have to
 * survive the save.
 */
#include "app/HistoryEditor.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/TestFiles.h"
#include "support/FileLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

// Both ends are included: (1, 3) gives host1, host2 and host3, each ending in CR LF.
QByteArray numberedLines(int first, int last)
{
    QByteArray contents;
    for (int i = first; i <= last; ++i)
        contents += "host" + QByteArray::number(i) + "\r\n";
    return contents;
}

class HistoryEditorTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("ping.dat");
};

} // namespace

TEST_F(HistoryEditorTest, SixtyLinesRoundTripUnchanged)
{
    ASSERT_TRUE(writeAll(path, numberedLines(1, 60)));
    HistoryEditor editor(path);
    ASSERT_EQ(editor.entries().size(), 60);
    EXPECT_EQ(editor.entries().first(), "host60");
    EXPECT_EQ(editor.entries().last(), "host1");
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(readAll(path), numberedLines(1, 60));
}

TEST_F(HistoryEditorTest, MovingTheTopEntryDownMakesItSecondNewest)
{
    ASSERT_TRUE(writeAll(path, "a\r\nb\r\nc\r\n"));
    HistoryEditor editor(path);
    // The list reads c, b, a. Moving c down gives b, c, a, which is written in reverse as a, c, b.
    editor.select(0);
    editor.moveDown();
    EXPECT_EQ(editor.selected(), 1);
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(readAll(path), "a\r\nc\r\nb\r\n");
}

TEST_F(HistoryEditorTest, UpDownDeleteFollowTheSelection)
{
    ASSERT_TRUE(writeAll(path, "a\r\nb\r\nc\r\n")); // shown: c b a
    using Edit = void (HistoryEditor::*)();
    // Row -1 means no selection, and then every edit does nothing, as does a move past either end.
    // After a removal the index stays, so the next older entry slides under it; removing the last
    // row leaves nothing selected.
    const struct {
        int select;
        Edit edit;
        QStringList entries;
        int selectedAfter;
    } cases[] = {
        {-1, &HistoryEditor::moveUp, {"c", "b", "a"}, -1},
        {0, &HistoryEditor::moveUp, {"c", "b", "a"}, 0},
        {1, &HistoryEditor::moveUp, {"b", "c", "a"}, 0},
        {2, &HistoryEditor::moveDown, {"c", "b", "a"}, 2},
        {-1, &HistoryEditor::moveDown, {"c", "b", "a"}, -1},
        {0, &HistoryEditor::remove, {"b", "a"}, 0},
        {1, &HistoryEditor::remove, {"c", "a"}, 1},
        {2, &HistoryEditor::remove, {"c", "b"}, -1},
        {-1, &HistoryEditor::remove, {"c", "b", "a"}, -1},
    };
    for (const auto& c : cases) {
        // A new editor for each row starts again from the unchanged file, since no case saves.
        HistoryEditor editor(path);
        editor.select(c.select);
        (editor.*c.edit)();
        EXPECT_EQ(editor.entries(), c.entries) << "select " << c.select;
        EXPECT_EQ(editor.selected(), c.selectedAfter) << "select " << c.select;
    }
}

TEST_F(HistoryEditorTest, LongFileKeepsEveryEntry)
{
    ASSERT_TRUE(writeAll(path, numberedLines(1, 300)));
    {
        HistoryEditor editor(path);
        // host300 down to host200 makes 101 entries. The 199 older lines stay out of the list, and
        // a save must put them back in front of the shown ones.
        EXPECT_EQ(editor.entries().size(), HistoryEditor::kMaxShown);
        EXPECT_EQ(editor.entries().first(), "host300");
        EXPECT_EQ(editor.entries().last(), "host200");
        EXPECT_FALSE(editor.save());
        EXPECT_EQ(readAll(path), numberedLines(1, 300));
    }
    HistoryEditor editor(path);
    editor.select(0);
    editor.remove();
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(readAll(path), numberedLines(1, 299));
}

TEST_F(HistoryEditorTest, EntriesKeepTheirBytesThroughAnEdit)
{
    // Written by another tool: Latin-1 bytes that are not UTF-8, a stray CR with
    // text after it that the list never shows, and UTF-8.
    const QByteArray other = "caf\xe9\r\nabc\rxyz\r\nm\xc3\xbcller\r\n";
    ASSERT_TRUE(writeAll(path, other + "gone\r\n"));
    HistoryEditor editor(path);
    ASSERT_EQ(editor.entries(), QStringList({"gone", QString::fromUtf8("m\xc3\xbcller"), "abc",
                                             QString::fromUtf8("caf\xe9")}));
    editor.select(0);
    editor.remove();
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(readAll(path), other);

    HistoryEditor moved(path); // moving an entry moves its bytes
    // The list is müller, abc, café, so row 2 is the Latin-1 entry. Moved up one, it lands between
    // the others in the file too, still with its single byte E9.
    moved.select(2);
    moved.moveUp();
    EXPECT_FALSE(moved.save());
    EXPECT_EQ(readAll(path), "abc\rxyz\r\ncaf\xe9\r\nm\xc3\xbcller\r\n");
}

TEST_F(HistoryEditorTest, OkWaitsForAnotherInstanceAddingToTheFile)
{
    ASSERT_TRUE(writeAll(path, "a\r\nb\r\n"));
    HistoryEditor editor(path);
    editor.select(0);
    editor.remove();
    // Held as an instance holds it between reading the file and replacing it.
    std::optional<FileLock> adding(std::in_place, FileLock::pathFor(path));
    ASSERT_TRUE(adding->locked());
    // save blocks while the lock is held, so it needs a thread of its own. The editor is captured
    // by reference and must not be touched here until the join.
    std::thread saving([&editor] { EXPECT_FALSE(editor.save()); });
    // Gives save time to reach the lock, so that an unchanged file afterwards shows it waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(readAll(path), "a\r\nb\r\n");
    adding.reset();
    saving.join();
    EXPECT_EQ(readAll(path), "a\r\n");
}

TEST_F(HistoryEditorTest, EmptyPathEditsNothing)
{
    // The braces matter: with round brackets this line would declare a function.
    HistoryEditor editor(QString{});
    EXPECT_TRUE(editor.entries().isEmpty());
    EXPECT_FALSE(editor.save());
}

TEST_F(HistoryEditorTest, EmptyListEmptiesTheFile)
{
    ASSERT_TRUE(writeAll(path, "only\r\n"));
    HistoryEditor editor(path);
    editor.select(0);
    editor.remove();
    EXPECT_FALSE(editor.save());
    // Removing the last entry leaves a file of zero bytes; the file itself is not deleted.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readAll(path), "");
}

TEST_F(HistoryEditorTest, UnwritableFileIsReportedAndLeftAlone)
{
    ASSERT_TRUE(writeAll(path, "kept\r\n"));
    const QString blocked = path + "/inside.dat"; // a regular file cannot hold one
    // The constructor says nothing about the unusable path; the error comes out only on save.
    HistoryEditor editor(blocked);
    EXPECT_EQ(editor.save(), QStringLiteral("Error: Cannot access file %1.").arg(blocked));
    EXPECT_EQ(readAll(path), "kept\r\n");
}

TEST_F(HistoryEditorTest, FullDiskIsReportedAndTheOldFileStays)
{
    const QByteArray old = numberedLines(1, 40);
    ASSERT_TRUE(writeAll(path, old));
    HistoryEditor editor(path);
    editor.select(0);
    editor.moveDown();
    std::optional<QString> error;
    {
        // The 40 lines take 311 bytes and moving one doesn't change that, so a limit of 155 stops
        // the write midway. The scope lifts the limit before the results are checked.
        FileSizeLimit limit(old.size() / 2);
        error = editor.save();
    }
    EXPECT_EQ(error, QStringLiteral("Disk is full."));
    EXPECT_EQ(readAll(path), old);
}
