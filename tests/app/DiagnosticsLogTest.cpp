/*
 * Checks the text of a log entry and the toggle that writes it. Times are passed in, so the
 * results are fixed; toggle() flips the flag in the shared state and appends an entry to dx.log in
 * the data folder.
 */
#include "app/DiagnosticsLog.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DiagnosticsLog, EntryTextUsesEnglishNamesWhateverTheLocale)
{
    // A default-constructed QLocale is the current default. It is kept to be put back at the end,
    // since the setting holds for the whole process.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        bool activated;
        QDateTime time;
        const char* expected;
    };
    const Case cases[] = {
        {true, QDateTime(QDate(2026, 12, 18), QTime(13, 5, 9)), "Log activated: Fri, 18 Dec 2026 13:05:09"},
        {false, QDateTime(QDate(2027, 1, 3), QTime(7, 8, 0)), "Log deactivated: Sun, 03 Jan 2027 07:08:00"},
        {true, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), "Log activated: Thu, 29 Feb 2024 23:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiagnosticsLog::entryText(c.activated, c.time), c.expected);
    QLocale::setDefault(previous);
}

TEST(DiagnosticsLog, ToggleAppendsWithoutLineEndsAndReturnsTheBeeps)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path() + "/s.conf");
    AppContext app(store, dir.path() + "/");
    const QDateTime on(QDate(2026, 12, 18), QTime(13, 5, 9));
    const QDateTime off(QDate(2026, 12, 18), QTime(14, 0, 0));

    // The return value tells the new state: 2 after switching on, 1 after switching off.
    EXPECT_EQ(DiagnosticsLog::toggle(app, on), 2);
    EXPECT_TRUE(app.diagnosticsLog);
    EXPECT_EQ(DiagnosticsLog::toggle(app, off), 1);
    EXPECT_FALSE(app.diagnosticsLog);

    QFile log(dir.path() + "/dx.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The second entry follows the first directly, which shows both the appending and the missing
    // line break.
    EXPECT_EQ(log.readAll(),
              "Log activated: Fri, 18 Dec 2026 13:05:09Log deactivated: Fri, 18 Dec 2026 14:00:00");
}

TEST(DiagnosticsLog, AFailedWriteStillToggles)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path() + "/s.conf");
    // The folder does not exist, so the log file cannot be created there.
    AppContext app(store, dir.path() + "/missing/folder/");
    EXPECT_EQ(DiagnosticsLog::toggle(app, QDateTime::currentDateTime()), 2);
    EXPECT_TRUE(app.diagnosticsLog);
}

} // namespace
