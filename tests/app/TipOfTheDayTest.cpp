/*
 * Runs the tip window's logic on real files in a temporary folder, checking which lines count as
 * tips and where the next showing starts. The tests that look at the order of tips go through
 * showTips(), which builds a new TipOfTheDay per call, so the reading position can pass from one
 * call to the next only by way of the fixture's settings. That position is tied to the tip file's
 * modification time, which touch() sets by hand to tell an unchanged file from a changed one.
 */
#include "app/TipOfTheDay.h"

#include "app/SettingsStore.h"
#include "fixtures/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TipOfTheDayTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    QString tipsPath = dir.filePath("tips.txt");

    // The tips shown by one opening of the file: the first, then `nexts` more.
    QStringList showTips(int nexts, const QStringList& candidates)
    {
        // close() is not called here, so these tests also rely on the position being kept without
        // it.
        TipOfTheDay tips(settings, candidates);
        EXPECT_EQ(tips.open(), TipOfTheDay::Outcome::Ok);
        QStringList shown{tips.tipText()};
        for (int i = 0; i < nexts; ++i) {
            EXPECT_EQ(tips.next(), TipOfTheDay::Outcome::Ok);
            shown.append(tips.tipText());
        }
        return shown;
    }
    QStringList showTips(int nexts) { return showTips(nexts, {tipsPath}); }

    void touch(const QDateTime& when)
    {
        // Opening for reading and writing leaves the content as it is, where write-only would
        // empty the file. A failed assertion here ends touch() but not the test that called it.
        QFile file(tipsPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

TEST_F(TipOfTheDayTest, CommentLinesAreSkippedAndTheLastTipWithoutLineFeedWrapsToTheFirst)
{
    // Lines that start with a semicolon, a space or a tab are skipped, and so is the empty line.
    // That leaves three tips, the first without its carriage return. Five showings then run
    // through the three and wrap to the first two.
    ASSERT_TRUE(writeAll(tipsPath, "; heading\n"
                                   "first\r\n"
                                   " indented\n"
                                   "\tand tabbed\n"
                                   "\n"
                                   "second\n"
                                   "third"));
    EXPECT_EQ(showTips(4), QStringList({"first", "second", "third", "first", "second"}));
}

TEST_F(TipOfTheDayTest, TheNextShowingGoesOnWhereTheLastOneLeftOff)
{
    ASSERT_TRUE(writeAll(tipsPath, "one\ntwo\nthree\n"));
    EXPECT_EQ(showTips(1), QStringList({"one", "two"}));
    // The first call ended on "two", so this new object opens on "three", and the one after it
    // wraps to "one".
    EXPECT_EQ(showTips(0), QStringList({"three"}));
    EXPECT_EQ(showTips(0), QStringList({"one"}));
}

TEST_F(TipOfTheDayTest, AChangedFileStartsAgainAtItsFirstTip)
{
    ASSERT_TRUE(writeAll(tipsPath, "one\ntwo\nthree\nfour\n"));
    // An hour back is a stamp the test chooses itself, so that it can be set again exactly after
    // the first showing. The later stamp, 60 seconds on, differs even where file times are coarse.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
    touch(before);
    EXPECT_EQ(showTips(1), QStringList({"one", "two"}));
    const QString stamp = settings.readText("Tip", "TimeStamp", QString());
    EXPECT_FALSE(stamp.isEmpty());

    // Same time stamp: go on. A new one: start over, and keep the new stamp.
    touch(before);
    EXPECT_EQ(showTips(0), QStringList({"three"}));
    touch(before.addSecs(60));
    EXPECT_EQ(showTips(0), QStringList({"one"}));
    EXPECT_NE(settings.readText("Tip", "TimeStamp", QString()), stamp);
}

TEST_F(TipOfTheDayTest, AFileWithoutTipsSaysSoAndOffersNoNextTip)
{
    // Three ways to have no tip: comments with lines of blanks, no bytes at all, and a comment
    // that ends without a line feed.
    for (const QByteArray& content :
         {QByteArray("; only\n; comments\n \n\t\n"), QByteArray(""), QByteArray("; no final line feed")}) {
        SCOPED_TRACE(content.toStdString());
        ASSERT_TRUE(writeAll(tipsPath, content));
        TipOfTheDay tips(settings, {tipsPath});
        EXPECT_EQ(tips.open(), TipOfTheDay::Outcome::Ok);
        EXPECT_EQ(tips.tipText(), TipOfTheDay::Text::kNoTips);
        EXPECT_FALSE(tips.canShowNext());
        // Asking for a next tip anyway is no error; it leaves the same text standing.
        EXPECT_EQ(tips.next(), TipOfTheDay::Outcome::Ok);
        EXPECT_EQ(tips.tipText(), TipOfTheDay::Text::kNoTips);
    }
}

TEST_F(TipOfTheDayTest, AMissingFileSaysWhereItWasExpectedAndOffersNoNextTip)
{
    TipOfTheDay tips(settings, {dir.filePath("absent.txt")});
    EXPECT_EQ(tips.open(), TipOfTheDay::Outcome::Ok);
    EXPECT_EQ(tips.tipText(), TipOfTheDay::Text::kNoFile);
    EXPECT_FALSE(tips.canShowNext());
}

TEST_F(TipOfTheDayTest, TheFirstFileThatOpensIsRead)
{
    ASSERT_TRUE(writeAll(tipsPath, "installed\n"));
    // The folder "here" does not exist yet, so the first candidate cannot be opened and the second
    // one is read.
    const QString local = dir.filePath("here/tips.txt");
    EXPECT_EQ(showTips(0, {local, tipsPath}), QStringList({"installed"}));
    ASSERT_TRUE(writeAll(local, "working directory\n"));
    // The position read is kept per file time stamp; two files written within
    // one tick of the file system's clock would share it.
    QFile localFile(local);
    ASSERT_TRUE(localFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(localFile.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
    localFile.close();
    EXPECT_EQ(showTips(0, {local, tipsPath}), QStringList({"working directory"}));
}

TEST_F(TipOfTheDayTest, ATipIsCutAtItsLimitAndTheRestOfTheLineIsNoTip)
{
    // The 200 characters over the limit must be passed over. If reading went on right behind the
    // cut, they would come up as the second tip instead of "short".
    const QByteArray longTip(TipOfTheDay::kMaxTipLength + 200, 'x');
    ASSERT_TRUE(writeAll(tipsPath, longTip + "\nshort\n"));
    EXPECT_EQ(showTips(1), QStringList({QString(TipOfTheDay::kMaxTipLength, 'x'), "short"}));
}

TEST_F(TipOfTheDayTest, TheCheckBoxDecidesTheStartUpShowing)
{
    ASSERT_TRUE(writeAll(tipsPath, "one\n"));
    EXPECT_TRUE(TipOfTheDay::showAtStartUp(settings));
    // False comes first because showing is on by default: each round then finds the box in the
    // opposite state and changes it.
    for (const bool checked : {false, true}) {
        TipOfTheDay tips(settings, {tipsPath});
        tips.open();
        EXPECT_NE(tips.showOnStartUpChecked(), checked);
        tips.close(checked);
        EXPECT_EQ(TipOfTheDay::showAtStartUp(settings), checked);
        // The stored number is the reverse of the box: 1 means do not show, 0 means show. The
        // default of -1 tells a missing entry from a written one.
        EXPECT_EQ(settings.readInt("Tip", "StartUp", -1), checked ? 0 : 1);
    }
}

} // namespace
