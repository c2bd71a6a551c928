/*
 * Checks that a lasting write failure is told once when it starts and once when it ends,
 * separately for each file. The first test feeds results straight to a WriteReporter; the others
 * cause real failures in a SettingsStore and a HostHistory and listen to the reporter inside
 * AppContext. The history is handed that reporter directly, while the settings store gets linked
 * to it by being passed to AppContext. NoticeLog gathers the notices in order, so the tests
 * compare whole lists and an extra notice fails them as much as a lost one.
 */
#include "app/WriteReporter.h"

#include "app/AppContext.h"
#include "app/HostHistory.h"
#include "app/SettingsStore.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/TestFiles.h"
#include "support/FileLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// What the reporter told, one text per notice.
struct NoticeLog {
    // The connection keeps a pointer to this log, so the log must stay in place for as long as its
    // reporter may still send notices.
    explicit NoticeLog(WriteReporter& reporter)
    {
        QObject::connect(&reporter, &WriteReporter::noticed,
                         [this](const WriteReporter::Notice& notice) { notices.append(notice); });
    }
    QStringList texts() const
    {
        QStringList all;
        for (const WriteReporter::Notice& notice : notices)
            all << notice.text;
        return all;
    }
    QList<WriteReporter::Notice> notices;
};

// A failed write with the given system error. The tests pass a default-made result, {}, for a
// write that worked.
FileWriter::Result failed(int osError, const QString& errorText = {})
{
    return {false, false, osError, errorText};
}

} // namespace

TEST(WriteReporterTest, TellsTheStartAndTheEndOfEachFilesRunOfFailuresOnce)
{
    WriteReporter reporter;
    NoticeLog log(reporter);
    const QString autoping = "/data/Lanterna/autoping.log";
    const QString history = "/data/Lanterna/ping.dat";

    // A success with no failure before it says nothing. Of the nine calls in this test only four
    // give a notice: the first failure of each file, the recovery of autoping.log, and its next
    // failure after that.
    reporter.note(autoping, {});
    reporter.note(autoping, failed(ENOSPC, "Qt's own words"));
    reporter.note(autoping, failed(EIO));
    // For a lock that could not be had, the writer's own text is used; for ENOSPC above, the
    // system's text wins over the one passed in. With error 0 and no text, the notice says
    // "unknown error".
    reporter.note(history, failed(EWOULDBLOCK, "it stayed locked by another program"));
    reporter.note(history, failed(0));
    ASSERT_EQ(reporter.failures().size(), 2);
    reporter.note(autoping, {});
    reporter.note(autoping, {});
    // The history's run of failures goes on through the other file's recovery, so this one stays
    // silent.
    reporter.note(history, failed(0));
    reporter.note(autoping, failed(0));

    EXPECT_EQ(log.texts(),
              QStringList({"Cannot write autoping.log: No space left on device",
                           "Cannot write ping.dat: it stayed locked by another program",
                           "autoping.log is written again.", "Cannot write autoping.log: unknown error"}));
    EXPECT_TRUE(log.notices[0].failing);
    EXPECT_FALSE(log.notices[2].failing);
    EXPECT_EQ(log.notices[0].recordType(), "error");
    // A failure's record carries the error code and text, a recovery's only a plain text. Both
    // name the file without its folder.
    EXPECT_EQ(log.notices[0].recordFields(),
              QJsonObject({{"error_code", ENOSPC},
                           {"error_text", "Cannot write autoping.log: No space left on device"},
                           {"file", "autoping.log"}}));
    EXPECT_EQ(log.notices[2].recordType(), "notice");
    EXPECT_EQ(log.notices[2].recordFields(),
              QJsonObject({{"text", "autoping.log is written again."}, {"file", "autoping.log"}}));
    EXPECT_TRUE(reporter.failing(history));
}

// The settings store and a history list on a full folder (a file-size limit
// fails their writes as a full disk does): each says so once, the files stay
// whole, and each says so again when a write works.
TEST(WriteReporterTest, SettingsAndHistoryWritesOnAFullFolderSaySoOnce)
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("config/Lanterna 3.00.conf");
    const QString historyPath = dir.filePath("data/ping.dat");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
    SettingsStore settings(settingsPath);
    AppContext app(settings, dir.filePath("data/"));
    NoticeLog log(app.writeReporter);
    // Both files are written once before the limit applies, so there is good content on disk that
    // a failing write could damage.
    settings.writeText("PingSetup", "lastQuery", "a.example");
    HostHistory history(historyPath, &app.writeReporter);
    ASSERT_TRUE(history.add("first.example", true));
    const QByteArray settingsBefore = readAll(settingsPath);
    const QByteArray historyBefore = readAll(historyPath);
    ASSERT_TRUE(log.notices.isEmpty());

    {
        // The history file already holds 15 bytes, "first.example" and its line end, so one more
        // entry takes it past 16. The limit ends with this block, and the writes after it work
        // again.
        const FileSizeLimit full(16);
        settings.writeText("PingSetup", "lastQuery", "b.example");
        settings.writeText("PingSetup", "lastQuery", "c.example");
        // The result is true although the write fails: the entry has entered the list in memory.
        EXPECT_TRUE(history.add("second.example", true));
        EXPECT_TRUE(history.add("third.example", true));
    }
    EXPECT_EQ(log.texts(), QStringList({"Cannot write Lanterna 3.00.conf: File too large",
                                        "Cannot write ping.dat: File too large"}));
    EXPECT_EQ(readAll(settingsPath), settingsBefore);
    EXPECT_EQ(readAll(historyPath), historyBefore);
    // The entries are still offered in the field for this run.
    EXPECT_EQ(history.entries(), QStringList({"third.example", "second.example", "first.example"}));

    settings.writeText("PingSetup", "lastQuery", "d.example");
    EXPECT_TRUE(history.add("fourth.example", true));
    EXPECT_EQ(log.texts().mid(2),
              QStringList({"Lanterna 3.00.conf is written again.", "ping.dat is written again."}));
    EXPECT_EQ(settings.readText("PingSetup", "lastQuery", {}), "d.example");
    // The second and third entries were lost to the file for good: the next write that works adds
    // its own entry and does not catch up on them.
    EXPECT_EQ(readAll(historyPath), "first.example\r\nfourth.example\r\n");
}

// A holder that keeps the settings' lock, stuck or hostile, costs a write
// the lock's bounded wait, not the window for good; the write is lost and said so.
TEST(WriteReporterTest, ASettingsLockHeldForeverDelaysAWriteOnlyByTheBoundedWait)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Lanterna 3.00.conf");
    SettingsStore settings(path);
    AppContext app(settings, dir.filePath("data/"));
    NoticeLog log(app.writeReporter);
    // Taken on the file next to the settings that a write locks first. The holder is in the same
    // process, and still the write has to wait for it.
    const FileLock held(path + ".lock");
    ASSERT_TRUE(held.locked());

    QElapsedTimer timer;
    timer.start();
    settings.writeInt("PingSetup", "Timeout", 1000);
    // The lower bound shows that the write did wait for the lock, the upper one that it gave up
    // then; the 500 ms on top are slack for a busy machine.
    EXPECT_GE(timer.elapsed(), FileLock::kBriefWait.count());
    EXPECT_LT(timer.elapsed(), FileLock::kBriefWait.count() + 500);
    EXPECT_EQ(log.texts(),
              QStringList({"Cannot write Lanterna 3.00.conf: it stayed locked by another program"}));
    // The default comes back, so the lost value is not visible through this store either, unlike a
    // history entry whose write fails.
    EXPECT_EQ(settings.readInt("PingSetup", "Timeout", 0), 0);
}
