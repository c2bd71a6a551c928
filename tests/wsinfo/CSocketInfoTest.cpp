#include "wsinfo/CSocketInfo.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/CommandLineStart.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingSheet.h"
#include "fixtures/RecordingView.h"
#include "fixtures/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = SocketTypes::Kind;

// Leaves vendorInfo unset, which is why the expected report ends its fields with "Vendor
// Information: Not Available".
SocketsStartupData startupData()
{
    SocketsStartupData data;
    // The low byte is the major version and the high byte the minor one: 0x0302 is shown as 2.3,
    // not 3.2. 0x0101 reads the same either way, so highVersion is the value that proves the byte
    // order.
    data.version = 0x0101;
    data.highVersion = 0x0302;
    data.description = "Lanterna sockets layer on Linux 6.1.0 (POSIX sockets)";
    data.systemStatus = "Running.";
    data.maxSockets = 1024;
    data.maxUdpDatagram = 65507;
    return data;
}

// The whole report for startupData() with stream and datagram sockets. It uses CR LF line ends, as
// the page does in memory; saved, copied and printed text is compared with plain line feeds
// instead.
const char* const kReport = "Sockets Information\r\n\r\n\r\n"
                            "Using Sockets Version: 1.1\r\n\r\n"
                            "Highest Supported Sockets Version: 2.3\r\n\r\n"
                            "Status: Running.\r\n\r\n"
                            "Description: Lanterna sockets layer on Linux 6.1.0 (POSIX sockets)\r\n\r\n"
                            "Max Sockets: 1024\r\n\r\n"
                            "Max UDP Datagram: 65507\r\n\r\n"
                            "Vendor Information: Not Available\r\n\r\n"
                            "Socket Types Supported:\r\n"
                            "Stream Sockets\r\n"
                            "UDP Datagram Sockets\r\n";

// Connects a page to its doubles but does not call onCreate(), so a test can still change the data
// or the kinds before the page reads them.
class SocketInfoPage : public ::testing::Test {
protected:
    SocketInfoPage()
    {
        app.socketsData = startupData();
        app.sheet = &sheet;
        // The probe reads the kinds member when it is called, not now, so a test that assigns
        // kinds before onCreate() gets its own list. It also keeps the result independent of what
        // the machine's kernel supports.
        page.setSocketTypesProbe([this] { return kinds; });
        page.attachView(&view);
        page.attachResultsView(&pane);
    }

    // Declaration order matters here: settings takes its path from dir, app refers to settings,
    // and page is built on app. Destruction runs the other way, so the page goes first and the
    // directory last.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    RecordingView view;
    RecordingResultsPaneView pane;
    RecordingSheet sheet;
    QList<Kind> kinds{Kind::Stream, Kind::Datagram};
    CSocketInfo page{app};
};

TEST_F(SocketInfoPage, FieldsAndReportShowTheStartupDataAndTheSocketKinds)
{
    page.onCreate();
    EXPECT_EQ(page.reportText(), kReport);
    const QMap<int, QString> fields{
        {CSocketInfo::UsingVersion, "1.1"},
        {CSocketInfo::HighestVersion, "2.3"},
        {CSocketInfo::Status, "Running."},
        {CSocketInfo::Description, "Lanterna sockets layer on Linux 6.1.0 (POSIX sockets)"},
        {CSocketInfo::MaxSockets, "1024"},
        {CSocketInfo::MaxUdpDatagram, "65507"},
        {CSocketInfo::Vendor, "Not Available"},
        {CSocketInfo::SocketTypesField, "Stream Sockets\r\nUDP Datagram Sockets\r\n"},
    };
    // Compares what reached the view, not what the page holds; the field key is printed on failure
    // to tell which entry differs.
    for (auto field = fields.begin(); field != fields.end(); ++field)
        EXPECT_EQ(view.texts.value(field.key()), field.value()) << field.key();
    // All eight fields are in the results font, given through the pane.
    EXPECT_TRUE(pane.calls.contains("font"));
}

TEST_F(SocketInfoPage, EmptyTextsShowNotAvailable)
{
    // Pairs a text of the startup data, as a pointer to member, with the field and the report line
    // that have to show it, so one loop can blank each text in turn.
    struct Case {
        QString SocketsStartupData::*text;
        CSocketInfo::Field field;
        const char* reportLine;
    };
    const Case cases[] = {
        {&SocketsStartupData::systemStatus, CSocketInfo::Status, "Status: Not Available\r\n"},
        {&SocketsStartupData::description, CSocketInfo::Description, "Description: Not Available\r\n"},
        {&SocketsStartupData::vendorInfo, CSocketInfo::Vendor, "Vendor Information: Not Available\r\n"},
    };
    for (const Case& c : cases) {
        SocketsStartupData data = startupData();
        // Filled in first because startupData() leaves it empty, which would add a second "Not
        // Available" and break the count of 1 below. In the vendor case the next line blanks it
        // again.
        data.vendorInfo = "Corvane";
        data.*(c.text) = QString();
        // The same page is filled once per case without onCreate(), so each fill has to replace
        // the previous text completely for the count to hold.
        page.fill(data, kinds);
        EXPECT_EQ(page.fieldText(c.field), "Not Available");
        EXPECT_TRUE(page.reportText().contains(c.reportLine)) << c.reportLine;
        EXPECT_EQ(page.reportText().count("Not Available"), 1);
    }
}

TEST_F(SocketInfoPage, EverySocketKindHasItsLine)
{
    kinds = SocketTypes::allKinds();
    page.onCreate();
    EXPECT_EQ(page.fieldText(CSocketInfo::SocketTypesField), "Stream Sockets\r\n"
                                                             "UDP Datagram Sockets\r\n"
                                                             "Raw Sockets\r\n"
                                                             "Reliably Delivered Message Socket\r\n"
                                                             "Sequenced Packet Stream Socket\r\n"
                                                             "ICMP Datagram Sockets\r\n");
    // The socket kinds close the report, with the same text as the field and nothing after it.
    EXPECT_TRUE(page.reportText().endsWith("Socket Types Supported:\r\n" +
                                           page.fieldText(CSocketInfo::SocketTypesField)));
}

TEST_F(SocketInfoPage, CommandGivesTheFieldsAndEachSocketKindAsRecords)
{
    RecordingResultSink sink;
    page.attachResultSink(&sink);
    kinds = {Kind::Stream, Kind::Raw};
    page.onCreate();
    QString error;
    ASSERT_TRUE(startFromCommandLine(page, {}, &error));
    ASSERT_EQ(sink.results.size(), size_t(1 + SocketTypes::allKinds().size()));
    const QJsonObject& startup = sink.results.front();
    EXPECT_EQ(startup["type"].toString(), "startup");
    const std::pair<const char*, CSocketInfo::Field> texts[] = {{"version", CSocketInfo::UsingVersion},
                                                                {"high_version", CSocketInfo::HighestVersion},
                                                                {"system_status", CSocketInfo::Status},
                                                                {"description", CSocketInfo::Description},
                                                                {"vendor_info", CSocketInfo::Vendor}};
    for (const auto& [key, field] : texts)
        EXPECT_EQ(startup[key].toString(), page.fieldText(field)) << key;
    EXPECT_EQ(QString::number(startup["max_sockets"].toInt()), page.fieldText(CSocketInfo::MaxSockets));
    EXPECT_EQ(QString::number(startup["max_udp_datagram"].toInt()),
              page.fieldText(CSocketInfo::MaxUdpDatagram));

    struct Expected {
        const char* name;
        const char* socketType;
        int protocol;
        bool created;
    };
    const Expected expected[] = {
        {"Stream Sockets", "SOCK_STREAM", 0, true},
        {"UDP Datagram Sockets", "SOCK_DGRAM", 0, false},
        {"Raw Sockets", "SOCK_RAW", 1, true},
        {"Reliably Delivered Message Socket", "SOCK_RDM", 0, false},
        {"Sequenced Packet Stream Socket", "SOCK_SEQPACKET", 0, false},
        {"ICMP Datagram Sockets", "SOCK_DGRAM", 1, false},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const QJsonObject& record = sink.results[i + 1];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(record["type"].toString(), "socket_type");
        EXPECT_EQ(record["name"].toString(), expected[i].name);
        EXPECT_EQ(record["family"].toString(), "AF_INET");
        EXPECT_EQ(record["socket_type"].toString(), expected[i].socketType);
        EXPECT_EQ(record["protocol_number"].toInt(), expected[i].protocol);
        EXPECT_EQ(record["created"].toBool(), expected[i].created);
        // Created exactly when the report lists it.
        EXPECT_EQ(page.fieldText(CSocketInfo::SocketTypesField).contains(QString(expected[i].name) + "\r\n"),
                  expected[i].created);
    }
    EXPECT_EQ(page.resultSummary(), QJsonObject({{"socket_types", 6}, {"socket_types_created", 2}}));
}

TEST_F(SocketInfoPage, SaveAndCopyTakeTheReportAndTheTabOffersOnlyThem)
{
    page.onCreate();
    page.onActivate();
    EXPECT_TRUE(sheet.buttons[SheetView::Print]);
    EXPECT_TRUE(sheet.buttons[SheetView::SaveToFile]);
    EXPECT_TRUE(sheet.buttons[SheetView::Copy]);
    EXPECT_FALSE(sheet.buttons[SheetView::Find]);
    EXPECT_FALSE(sheet.buttons[SheetView::AutoPaste]);
    EXPECT_FALSE(sheet.okVisible);

    // Both the file and the clipboard are expected to receive the report with CR LF turned into
    // LF.
    const QString lineFeedReport = QString(kReport).replace("\r\n", "\n");
    // Has to be set before the command, since it names the file the save is expected to write.
    view.saveFileName = dir.filePath("wsinfo.txt");
    page.onSheetCommand(SheetCommand::SaveToFile);
    EXPECT_EQ(view.saveCaptions, QStringList{"WinSock Info"});
    EXPECT_EQ(readAll(view.saveFileName), lineFeedReport.toUtf8());

    page.onSheetCommand(SheetCommand::Copy);
    EXPECT_EQ(view.clipboardHistory, QStringList{lineFeedReport});

    // These commands are sent although their buttons are off: the page has to ignore them without
    // reaching the pane or showing a message.
    page.onSheetCommand(SheetCommand::Find);
    page.onSheetCommand(SheetCommand::FindNext);
    page.onSheetCommand(SheetCommand::AutoPaste);
    EXPECT_FALSE(pane.calls.contains("find"));
    EXPECT_FALSE(pane.calls.contains("autoPaste"));
    EXPECT_TRUE(view.messageBoxes.isEmpty());
}

TEST(SocketTypesTest, RootCreatesStreamDatagramAndRawSockets)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a raw socket";
    const QList<Kind> kinds = SocketTypes::available();
    ASSERT_GE(kinds.size(), 3);
    // Compares the first three kinds, because whether further ones follow depends on the kernel
    // and on the ping group range.
    EXPECT_EQ(kinds.mid(0, 3), QList<Kind>({Kind::Stream, Kind::Datagram, Kind::Raw}));
}

// `lanterna wsinfo` as root and as a normal user (nobody, without CAP_NET_RAW), in
// a network namespace of its own whose ping_group_range admits every group or none.
class SocketInfoCommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: a network namespace and a change of user";
        ASSERT_TRUE(home.isValid());
        // The normal user writes its settings below it.
        ::chmod(home.path().toLocal8Bit().constData(), 0777);
    }

    ProgramRun run(const QString& pingGroups, bool asNobody, const QStringList& args = {"wsinfo"})
    {
        QString script = "ip link set lo up && sysctl -qw net.ipv4.ping_group_range=\"$GROUPS_ADMITTED\" && ";
        script += asNobody ? "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" \"$@\""
                           : "exec \"$0\" \"$@\"";
        // A home of each user's own: root's settings folder is not the normal user's to write.
        const QString userHome = home.path() + (asNobody ? "/nobody" : "/root");
        QDir().mkpath(userHome);
        ::chmod(userHome.toLocal8Bit().constData(), 0777);
        QProcess process;
        QProcessEnvironment env = lanternaEnvironment(userHome);
        env.insert("GROUPS_ADMITTED", pingGroups);
        process.setProcessEnvironment(env);
        process.start("unshare", QStringList{"-n", "--", "sh", "-c", script, lanternaProgram()} + args);
        ProgramRun result;
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit)
            result.status = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir home;
};

TEST_F(SocketInfoCommandLine, SocketKindsDependOnUserAndPingGroups)
{
    // Neither needs a privilege: what the kernel answers root it answers anyone.
    QString unprivileged;
    // Asked of the running kernel, since these kinds may be absent from it. The loop order is the
    // order in which the program lists them.
    for (const Kind kind : {Kind::ReliableMessage, Kind::SequencedPacket}) {
        if (SocketTypes::canCreate(kind))
            unprivileged += CSocketInfo::socketTypeLine(kind);
    }
    unprivileged.replace("\r\n", "\n");
    const QString basic = "Stream Sockets\nUDP Datagram Sockets\n";
    struct Case {
        const char* pingGroups;
        bool asNobody;
        QString lines;
    };
    // "1 0" is an empty range, its low end above its high end, so even root gets no ICMP line; "0
    // 2147483647" admits every group. Raw sockets follow the user instead: root has them and
    // nobody does not.
    const Case cases[] = {
        {"1 0", false, basic + "Raw Sockets\n" + unprivileged},
        {"0 2147483647", false, basic + "Raw Sockets\n" + unprivileged + "ICMP Datagram Sockets\n"},
        {"1 0", true, basic + unprivileged},
        {"0 2147483647", true, basic + unprivileged + "ICMP Datagram Sockets\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pingGroups) + (c.asNobody ? " as nobody" : " as root"));
        const ProgramRun result = run(c.pingGroups, c.asNobody);
        ASSERT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith("Sockets Information\n\n\nUsing Sockets Version: 1.1\n\n"))
            << result.out.toStdString();
        EXPECT_TRUE(result.out.contains("\nVendor Information: Not Available\n\n"));
        EXPECT_TRUE(result.out.endsWith("Socket Types Supported:\n" + c.lines)) << result.out.toStdString();
    }
}

TEST_F(SocketInfoCommandLine, JsonMarksTheKindsTheReportListsAsCreated)
{
    for (const bool asNobody : {false, true}) {
        SCOPED_TRACE(asNobody ? "as nobody" : "as root");
        const ProgramRun text = run("1 0", asNobody);
        const ProgramRun json = run("1 0", asNobody, {"wsinfo", "--json"});
        ASSERT_EQ(json.status, 0) << json.err.toStdString();
        const std::vector<QJsonObject> objects = parseJsonLines(json.out);
        ASSERT_EQ(objects.size(), size_t(2 + SocketTypes::allKinds().size())) << json.out.toStdString();
        int created = 0;
        for (const QJsonObject& record : ofType(objects, "socket_type")) {
            const QString line = "\n" + record["name"].toString() + "\n";
            EXPECT_EQ(text.out.section("Socket Types Supported:", 1).contains(line),
                      record["created"].toBool())
                << line.toStdString();
            created += record["created"].toBool();
        }
        EXPECT_EQ(ofType(objects, "startup").size(), 1u);
        EXPECT_TRUE(
            text.out.contains("Max UDP Datagram: " +
                              QString::number(ofType(objects, "startup")[0]["max_udp_datagram"].toInt())));
        const QJsonObject& summary = objects.back();
        EXPECT_EQ(summary["type"].toString(), "summary");
        EXPECT_EQ(summary["socket_types_created"].toInt(), created);
        EXPECT_EQ(summary["exit"].toString(), "completed");
        EXPECT_EQ(summary["tool"].toString(), "wsinfo");
    }
}

TEST_F(SocketInfoCommandLine, TakesNoArguments)
{
    // A surplus argument gives status 2 and the usage text on standard error, with standard output
    // left empty.
    const ProgramRun result = run("1 0", false, {"wsinfo", "extra"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains("usage: lanterna wsinfo")) << result.err.toStdString();
}

} // namespace
