// The records of the informational tools (helptext, about, preferences) beside
// their text: every value a record gives is one that the text shows.
#include "app/AppContext.h"
#include "app/BriefHelp.h"
#include "app/CAboutTab.h"
#include "app/CPreferences.h"
#include "app/FileVersions.h"
#include "app/SettingsStore.h"
#include "fixtures/CommandLineStart.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/RecordingResultsPaneView.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The line of the text that a record stands for.
QString shownLine(const QJsonObject& record)
{
    const QString type = record["type"].toString();
    if (type == "preference")
        return record["label"].toString() + ": " + record["value"].toString();
    if (type == "tool")
        return record["title"].toString();
    return record["text"].toString();
}

// The free space of a file system changes from one run to the next.
QString withoutFreeSpace(QString text)
{
    static const QRegularExpression freeSpace("\\d+ KB Free on ");
    return text.replace(freeSpace, "N KB Free on ");
}

TEST(InfoTabRecordsTest, EachRecordIsALineOfTheTextOfTheSameTool)
{
    struct Case {
        const char* tool;
        QStringList types; // each at least once, and no other
        int records;       // 0: any number
    };
    const Case cases[] = {
        {"helptext", {"tool"}, int(BriefHelp::entries().size())},
        {"about", {"memory", "disk", "file_version"}, 5},
        {"preferences", {"preference", "echo_path"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        QTemporaryDir home;
        const ProgramRun text = runLanterna({c.tool}, home.path());
        const ProgramRun json = runLanterna({c.tool, "--json"}, home.path());
        ASSERT_EQ(text.status, 0) << text.err.toStdString();
        ASSERT_EQ(json.status, 0) << json.err.toStdString();
        const QStringList lines = withoutFreeSpace(text.out).split('\n');
        const std::vector<QJsonObject> objects = parseJsonLines(json.out);
        ASSERT_EQ(objects.size(), size_t(c.records + 1)) << json.out.toStdString();
        QStringList types;
        for (size_t i = 0; i + 1 < objects.size(); ++i) {
            const QJsonObject& record = objects[i];
            EXPECT_EQ(record["tool"].toString(), c.tool);
            EXPECT_TRUE(lines.contains(withoutFreeSpace(shownLine(record))))
                << shownLine(record).toStdString();
            if (!types.contains(record["type"].toString()))
                types << record["type"].toString();
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(objects.back()["type"].toString(), "summary");
        EXPECT_EQ(objects.back()["exit"].toString(), "completed");
        EXPECT_EQ(objects.back()["results"].toInt(), c.records);
    }
}

TEST(InfoTabRecordsTest, HelpEntriesHoldEveryLineOfTheHelpText)
{
    // The text without its indents and blank lines is the entries' lines in order.
    QStringList shown;
    for (const QString& line : BriefHelp::text().split("\r\n")) {
        const QString unindented = line.startsWith('\t') ? line.mid(1) : line;
        if (!unindented.isEmpty())
            shown << unindented;
    }
    QStringList entries;
    for (const BriefHelp::Entry& entry : BriefHelp::entries()) {
        entries << entry.title;
        for (const QString& line : entry.lines) {
            if (!line.isEmpty())
                entries << line;
        }
    }
    EXPECT_EQ(entries, shown);
    // A tool's entry gathers its indented sections: Name Server Lookup has three.
    const QList<BriefHelp::Entry> all = BriefHelp::entries();
    const auto lookup = std::find_if(all.begin(), all.end(), [](const BriefHelp::Entry& entry) {
        return entry.title.startsWith("Name Server Lookup");
    });
    ASSERT_NE(lookup, all.end());
    EXPECT_TRUE(lookup->lines.contains("Command line: lanterna lookup HOST"));
    EXPECT_EQ(lookup->lines.filter(QRegularExpression("^List Domain: ")).size(), 1);
}

TEST(InfoTabRecordsTest, AboutRecordsGiveTheFiguresBehindItsLines)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    RecordingResultsPaneView pane;
    RecordingResultSink sink;
    CAboutTab page(app);
    page.attachResultsView(&pane);
    page.attachResultSink(&sink);
    page.setSystemProbe([](const QString&) {
        return CAboutTab::SystemFigures{8ull << 30, std::nullopt, {}};
    });
    page.setResolverVersion([] { return QStringLiteral("resolver 9"); });
    page.onCreate();
    QString error;
    ASSERT_TRUE(startFromCommandLine(page, {}, &error));
    ASSERT_EQ(sink.results.size(), 5u);
    EXPECT_EQ(sink.results[0], QJsonObject({{"type", "memory"},
                                            {"available", true},
                                            {"total_kb", 8388608},
                                            {"text", page.lineText(CAboutTab::MemoryLine)}}));
    EXPECT_EQ(
        sink.results[1],
        QJsonObject({{"type", "disk"}, {"available", false}, {"text", page.lineText(CAboutTab::DiskLine)}}));
    QStringList versions;
    for (size_t i = 2; i < 5; ++i)
        versions << sink.results[i]["text"].toString();
    EXPECT_EQ(versions.join("\r\n"), page.fileVersionsText());
    EXPECT_EQ(sink.results[2]["name"].toString() + '\t' + sink.results[2]["version"].toString() + '\t' +
                  FileVersions::buildDate(),
              versions.first());
    // The day as a script compares it, not as the compiler wrote it.
    EXPECT_EQ(QDate::fromString(sink.results[2]["build_date"].toString(), Qt::ISODate),
              FileVersions::buildDay());
    EXPECT_EQ(sink.results[4]["text"].toString(), "resolver 9");
    EXPECT_EQ(page.resultSummary(), QJsonObject({{"file_versions", 3}}));
}

TEST(InfoTabRecordsTest, PreferenceRecordsGiveTheStoredValueBesideTheShownOne)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    app.ttlOption = 2;
    app.historyEnabled = false;
    app.minimizeToTray = true;
    RecordingResultsPaneView pane;
    RecordingResultSink sink;
    CPreferences page(app);
    page.attachResultsView(&pane);
    page.attachResultSink(&sink);
    page.setEchoPathProbe([] { return std::nullopt; });
    QString error;
    ASSERT_TRUE(startFromCommandLine(page, {}, &error));
    struct Expected {
        const char* name;
        QJsonValue setting;
    };
    const Expected expected[] = {{"results_font", "-12,0,0,0,400,0,0,0,0,3,2,1,49,9"},
                                 {"history", false},
                                 {"ttl_compatibility", 2},
                                 {"minimize_to_tray", true},
                                 {"banner", true},
                                 {"colours", 0}};
    const std::vector<QJsonObject> preferences = ofType(sink.results, "preference");
    ASSERT_EQ(preferences.size(), std::size(expected));
    const QStringList lines = page.resultsText().split("\r\n");
    for (size_t i = 0; i < preferences.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(preferences[i]["name"].toString(), expected[i].name);
        EXPECT_EQ(preferences[i]["setting"], expected[i].setting);
        EXPECT_TRUE(lines.contains(shownLine(preferences[i])));
    }
    const std::vector<QJsonObject> echo = ofType(sink.results, "echo_path");
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo[0]["path"].toString(), "none");
    EXPECT_EQ(echo[0]["text"].toString(), lines[3]);
    EXPECT_EQ(page.resultSummary(), QJsonObject({{"preferences", 6}}));
}

} // namespace
