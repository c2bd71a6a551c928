// The Time Sync tab against Debian's xinetd time service (TCP and UDP) and
// chronyd as an SNTP server, with a clock of the test's own: the machine's
// clock is read by the servers but never set.
#include "services/CTimeSync.h"
#include "services/ServicePageHarness.h"
#include "services/SystemClock.h"
#include "services/TimeSyncTexts.h"

#include "fixtures/ChronyServer.h"
#include "fixtures/ScriptedDnsServer.h"
#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/TimeZoneScope.h"
#include "fixtures/XinetdServer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>

namespace {
constexpr const char* kWaiting = "Host contacted. Waiting for reply...";
constexpr const char* kOverAnHour =
    "The difference between the time server and this computer exceeds 60 minutes.";

// The page on recording views with a clock `offsetMs` off the machine's and a
// setter that records what it is given and answers `setResult`.
struct TimeSyncTab : ServicePageHarness<CTimeSync> {
    explicit TimeSyncTab(std::int64_t offset = 0) : offsetMs(offset)
    {
        page->setClock({[this] { return SystemClock::nowUtcMs() + offsetMs; },
                        [this](std::int64_t utcMs) {
                            clockSets.append(utcMs);
                            return setResult;
                        }});
    }

    // Presses Query Time (or TimeSync) with `host` and `type` and waits for the end.
    bool query(int type, const QString& host = "127.0.0.1", bool sync = false)
    {
        const qsizetype before = finished.size();
        page->setServiceType(type);
        view.texts[CTimeSync::kHostId] = host;
        sync ? page->onTimeSync() : page->onQueryTime();
        return waitUntil([&] { return finished.size() > before; }, 5000);
    }
    QList<RecordingView::MessageBox> boxes() const { return view.messageBoxes; }

    std::int64_t offsetMs;
    int setResult = 0;
    QList<std::int64_t> clockSets;
};

// Waits until the machine's clock is well inside a second, so that a server's
// whole seconds and the page's, read a moment apart, are the same second. Not
// at its very start: a server that reads the coarse clock (time()) may still
// be a few milliseconds in the second before.
void waitForMidSecond()
{
    const auto inside = [] {
        const std::int64_t ms = SystemClock::nowUtcMs() % 1000;
        return ms >= 100 && ms <= 600;
    };
    for (int i = 0; i < 300 && !inside(); ++i)
        QThread::msleep(5);
}

// A synchronised stratum 2 server's answer to `request`: version 4, the
// request's transmit timestamp sent back as the originate timestamp, and the
// machine's clock as the receive and transmit times.
QByteArray sntpAnswer(const QByteArray& request)
{
    QByteArray reply(48, '\0');
    reply[0] = 0x24;
    reply[1] = 2;
    reply.replace(12, 4, QByteArray("\x7F\0\0\x01", 4));
    reply.replace(24, 8, request.mid(40, 8));
    const std::int64_t ms = SystemClock::nowUtcMs();
    const quint32 seconds = quint32(ms / 1000) + TimeProtocol::kEpochDifference;
    const quint32 fraction = quint32((ms % 1000) * 4294967.296);
    for (int at : {32, 40}) {
        for (int i = 0; i < 4; ++i) {
            reply[at + i] = char(seconds >> (24 - 8 * i));
            reply[at + 4 + i] = char(fraction >> (24 - 8 * i));
        }
    }
    return reply;
}

RecordingView::MessageBox timeSyncBox(const QString& text)
{
    return {text, "Time Sync", PageView::Icon::Stop};
}

class XinetdTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XinetdServer::available())
            GTEST_SKIP() << "xinetd is not installed";
        QString error;
        ASSERT_TRUE(xinetd.start({"time-stream", "time-dgram"}, &error)) << error.toStdString();
    }
    void usePorts(CTimeSync& page)
    {
        page.setProtocolPort(CTimeSync::TimeTcp, xinetd.port("time-stream"));
        page.setProtocolPort(CTimeSync::TimeUdp, xinetd.port("time-dgram"));
    }
    XinetdServer xinetd;
};

class ChronySntp : public ::testing::Test {
protected:
    void start(bool localStratum)
    {
        if (!ChronyServer::available())
            GTEST_SKIP() << "chronyd is not installed (Debian package chrony)";
        QString error;
        ASSERT_TRUE(chrony.start(localStratum, &error)) << error.toStdString();
    }
    ChronyServer chrony;
};
} // namespace

TEST_F(XinetdTime, SpanAgainstTrueUtcInEveryZoneOverTcpAndUdp)
{
    const struct {
        std::int64_t offsetMs;
        const char* delta;
        bool overAnHour;
    } clocks[] = {
        {65000, "Delta: 0 days 00:-1:-5", false},
        {0, "Delta: 0 days 00:00:00", false},
        {-7200000, "Delta: 0 days 02:00:00", true},
    };
    for (const char* zone : {kZoneUtc, kZoneEastTwo, kZoneWestFive}) {
        const TimeZoneScope scope(zone);
        for (const auto& c : clocks) {
            for (int type : {CTimeSync::TimeTcp, CTimeSync::TimeUdp}) {
                SCOPED_TRACE(::testing::Message() << zone << " offset " << c.offsetMs << " type " << type);
                TimeSyncTab tab(c.offsetMs);
                usePorts(*tab.page);
                waitForMidSecond();
                ASSERT_TRUE(tab.query(type));
                const QString status = tab.page->statusText();
                EXPECT_TRUE(status.startsWith("Time Server Clock: ")) << status.toStdString();
                EXPECT_TRUE(status.endsWith(QString(". ") + c.delta)) << status.toStdString();
                // The box comes before the status shows the difference.
                const QStringList& calls = tab.view.calls;
                const qsizetype box = calls.indexOf(QString("messageBox Stop [Time Sync]: ") + kOverAnHour);
                EXPECT_EQ(box >= 0, c.overAnHour);
                if (c.overAnHour) {
                    EXPECT_LT(box, calls.indexOf("text 1004: " + status));
                }
                EXPECT_TRUE(tab.clockSets.isEmpty());
                EXPECT_EQ(tab.finished, QList<bool>{true});
                EXPECT_EQ(tab.animation, (QList<bool>{true, false}));
            }
        }
    }
}

TEST_F(XinetdTime, TimeSyncHandsTheSetterTheServersSecondsAndARefusalSays184)
{
    TimeSyncTab tab(-3000);
    usePorts(*tab.page);
    tab.setResult = EPERM;
    waitForMidSecond();
    const std::int64_t before = SystemClock::nowUtcMs() / 1000 * 1000;
    ASSERT_TRUE(tab.query(CTimeSync::TimeTcp, "127.0.0.1", true));
    ASSERT_EQ(tab.clockSets.size(), 1);
    // The Time protocol has whole seconds only.
    EXPECT_EQ(tab.clockSets[0] % 1000, 0);
    EXPECT_GE(tab.clockSets[0], before);
    EXPECT_LE(tab.clockSets[0], before + 1000);
    EXPECT_EQ(tab.boxes(), QList{timeSyncBox(TimeSyncTexts::kNoPrivilege.text)});
    // The status still shows the server's time and the difference.
    EXPECT_TRUE(tab.page->statusText().endsWith("Delta: 0 days 00:00:03"))
        << tab.page->statusText().toStdString();
    EXPECT_EQ(tab.finished, QList<bool>{false});
    EXPECT_FALSE(tab.page->setClockFlag());

    // The flag went with that query: the next Query Time sets nothing.
    tab.setResult = 0;
    ASSERT_TRUE(tab.query(CTimeSync::TimeTcp));
    EXPECT_EQ(tab.clockSets.size(), 1);
    EXPECT_EQ(tab.finished, (QList<bool>{false, true}));
}

TEST_F(XinetdTime, ARefusalAndAnHoursDifferenceShareOneBox)
{
    // Two hours behind the server, and a setter that refuses: both are told,
    // in one box, so that no two open stacked.
    TimeSyncTab tab(-7200000);
    usePorts(*tab.page);
    tab.setResult = EPERM;
    waitForMidSecond();
    ASSERT_TRUE(tab.query(CTimeSync::TimeTcp, "127.0.0.1", true));
    ASSERT_EQ(tab.clockSets.size(), 1);
    EXPECT_EQ(tab.boxes(),
              QList{timeSyncBox(QString(TimeSyncTexts::kNoPrivilege.text) + "\r\n\r\n" + kOverAnHour)});
    EXPECT_TRUE(tab.page->statusText().endsWith("Delta: 0 days 02:00:00"))
        << tab.page->statusText().toStdString();
    EXPECT_EQ(tab.finished, QList<bool>{false});
}

TEST_F(ChronySntp, DeltaWithinHalfAnHourOfZeroInEveryZone)
{
    start(true);
    for (const char* zone : {kZoneUtc, kZoneEastTwo, kZoneWestFive, kZoneKolkata, kZoneKathmandu}) {
        // In step, and two hours ahead: the whole hours come off the shown
        // delta, and a zone's half or quarter hour adds nothing to it.
        for (const std::int64_t offsetMs : {0, 7200000}) {
            SCOPED_TRACE(::testing::Message() << zone << " offset " << offsetMs);
            const TimeZoneScope scope(zone);
            TimeSyncTab tab(offsetMs);
            tab.page->setProtocolPort(CTimeSync::Sntp, chrony.port());
            ASSERT_TRUE(tab.query(CTimeSync::Sntp)) << zone;
            const QString status = tab.page->statusText();
            const QRegularExpression delta(R"(^Time Server Clock: .+\. Delta: (-?\d+\.\d{6}) seconds$)");
            const auto match = delta.match(status);
            ASSERT_TRUE(match.hasMatch()) << status.toStdString();
            EXPECT_LT(std::abs(match.captured(1).toDouble()), 1.0) << zone;
            EXPECT_TRUE(tab.page->sntpInfoText().startsWith(
                "SNTP Server Info: Stratum=1,  NTP version=1,  Ref Clock ID="))
                << tab.page->sntpInfoText().toStdString();
            EXPECT_TRUE(tab.page->sntpInfoText().endsWith(" (see RFC 1769)"));
            EXPECT_EQ(tab.view.texts.value(CTimeSync::kSntpInfoId), tab.page->sntpInfoText());
            EXPECT_TRUE(tab.boxes().isEmpty()) << zone;
            EXPECT_EQ(tab.finished, QList<bool>{true});
        }
    }
}

TEST_F(ChronySntp, TimeSyncSetsTheServersUtcTimeWithMilliseconds)
{
    start(true);
    const TimeZoneScope scope(kZoneEastTwo);
    TimeSyncTab tab(7200000);
    tab.page->setProtocolPort(CTimeSync::Sntp, chrony.port());
    const std::int64_t before = SystemClock::nowUtcMs();
    ASSERT_TRUE(tab.query(CTimeSync::Sntp, "127.0.0.1", true));
    const std::int64_t after = SystemClock::nowUtcMs();
    ASSERT_EQ(tab.clockSets.size(), 1);
    // The machine's clock is the server's, so the time set lies between the two readings.
    EXPECT_GE(tab.clockSets[0], before - 5);
    EXPECT_LE(tab.clockSets[0], after + 5);
    EXPECT_TRUE(tab.page->statusText().endsWith(" seconds before correction"))
        << tab.page->statusText().toStdString();
    EXPECT_TRUE(tab.boxes().isEmpty());
    EXPECT_FALSE(tab.page->setClockFlag());
}

TEST_F(ChronySntp, ARefusedSettingShowsTheDeltaWithoutBeforeCorrectionAndOneBox)
{
    start(true);
    // Two hours ahead too, so that the 60-minute warning would be due if the
    // whole hours stayed: it is not, and the one box is the refusal.
    TimeSyncTab tab(7200000);
    tab.setResult = EPERM;
    tab.page->setProtocolPort(CTimeSync::Sntp, chrony.port());
    ASSERT_TRUE(tab.query(CTimeSync::Sntp, "127.0.0.1", true));
    ASSERT_EQ(tab.clockSets.size(), 1);
    const QString status = tab.page->statusText();
    EXPECT_TRUE(status.endsWith(" seconds")) << status.toStdString();
    EXPECT_FALSE(status.contains("before correction")) << status.toStdString();
    EXPECT_EQ(tab.boxes(), QList{timeSyncBox(TimeSyncTexts::kNoPrivilege.text)});
    EXPECT_EQ(tab.finished, QList<bool>{false});
}

TEST_F(ChronySntp, UnsynchronisedServerSetsNothing)
{
    start(false);
    TimeSyncTab tab;
    tab.page->setProtocolPort(CTimeSync::Sntp, chrony.port());
    ASSERT_TRUE(tab.query(CTimeSync::Sntp, "127.0.0.1", true));
    EXPECT_EQ(tab.page->statusText(), "SNTP Server is reporting that it is not current synchronized.");
    EXPECT_EQ(tab.page->sntpInfoText(), "SNTP Server Info: Stratum=0,  NTP version=1");
    EXPECT_TRUE(tab.clockSets.isEmpty());
    EXPECT_FALSE(tab.page->setClockFlag());
    EXPECT_EQ(tab.finished, QList<bool>{false});
}

TEST(TimeSyncTab, ScriptedTimeServers)
{
    const struct {
        std::vector<ScriptedTcpServer::Step> script;
        const char* status;
    } cases[] = {
        {{ScriptedTcpServer::send(QByteArray(4, '\0'))}, "Time Server data corrupted."},
        // A short reply is not read past its end: corrupted too.
        {{ScriptedTcpServer::send(QByteArray("\x83\xAA", 2))}, "Time Server data corrupted."},
        {{}, "Ready."},
        {{ScriptedTcpServer::send(QByteArray("\x83\xAA\x7E\x80", 4))}, nullptr},
        // The four bytes in pieces are read whole, however the stream cuts them.
        {{ScriptedTcpServer::send("\x83\xAA"), ScriptedTcpServer::pause(100),
          ScriptedTcpServer::send(QByteArray("\x7E\x80", 2))},
         nullptr},
        {{ScriptedTcpServer::send("\x83"), ScriptedTcpServer::pause(50), ScriptedTcpServer::send("\xAA"),
          ScriptedTcpServer::pause(50), ScriptedTcpServer::send("\x7E"), ScriptedTcpServer::pause(50),
          ScriptedTcpServer::send(QByteArray("\x80\x01\x02", 3))},
         nullptr},
        // Closed part way: corrupted, not a time.
        {{ScriptedTcpServer::send("\x83\xAA"), ScriptedTcpServer::pause(100),
          ScriptedTcpServer::send("\x7E")},
         "Time Server data corrupted."},
    };
    for (const auto& c : cases) {
        ScriptedTcpServer server;
        QString error;
        ASSERT_TRUE(server.start(c.script, &error)) << error.toStdString();
        TimeSyncTab tab;
        tab.page->setProtocolPort(CTimeSync::TimeTcp, server.port());
        const TimeZoneScope scope(kZoneUtc);
        ASSERT_TRUE(tab.query(CTimeSync::TimeTcp, "127.0.0.1", true));
        if (c.status) {
            EXPECT_EQ(tab.page->statusText(), c.status);
            EXPECT_TRUE(tab.clockSets.isEmpty());
        } else {
            // 2208988800 is the start of 1970.
            EXPECT_TRUE(
                tab.page->statusText().startsWith("Time Server Clock: Thu Jan  1 00:00:00 1970. Delta: -"))
                << tab.page->statusText().toStdString();
            EXPECT_EQ(tab.clockSets, QList<std::int64_t>{0});
        }
    }
}

// On the command line the page gives up CAP_SYS_TIME once the clock is set or
// refused; a query that sets nothing has nothing to give up.
TEST(TimeSyncTab, TheClockIsReleasedOnceItIsSetOrRefused)
{
    const struct {
        bool sync;
        int setResult;
        int released;
    } cases[] = {{true, 0, 1}, {true, EPERM, 1}, {false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sync) + " " + std::to_string(c.setResult));
        ScriptedTcpServer server;
        QString error;
        ASSERT_TRUE(server.start({ScriptedTcpServer::send(QByteArray("\x83\xAA\x7E\x80", 4))}, &error))
            << error.toStdString();
        TimeSyncTab tab;
        tab.setResult = c.setResult;
        tab.page->setProtocolPort(CTimeSync::TimeTcp, server.port());
        // What had been set when each release came.
        QList<qsizetype> setsAtRelease;
        tab.app.releaseCapability = [&](ToolCapabilities::Capability capability) {
            EXPECT_EQ(capability, ToolCapabilities::SysTime);
            setsAtRelease.append(tab.clockSets.size());
        };
        ASSERT_TRUE(tab.query(CTimeSync::TimeTcp, "127.0.0.1", c.sync));
        EXPECT_EQ(setsAtRelease, QList<qsizetype>(c.released, 1));
    }
}

TEST(TimeSyncTab, SilentUdpServerWaitsUntilStopAndCommandsDuringItDoNotBeep)
{
    // A bound socket that never reads: datagrams to it go unanswered.
    AsyncSocket silent;
    ASSERT_EQ(silent.create(AsyncSocket::Type::Datagram), 0);
    ASSERT_EQ(silent.bind(0x7F000001, 0), 0);
    quint32 address = 0;
    quint16 port = 0;
    ASSERT_EQ(silent.localName(&address, &port), 0);

    TimeSyncTab tab;
    tab.page->setProtocolPort(CTimeSync::Sntp, port);
    tab.page->setServiceType(CTimeSync::Sntp);
    tab.view.texts[CTimeSync::kHostId] = "127.0.0.1";
    tab.page->onQueryTime();
    ASSERT_TRUE(waitUntil([&] { return tab.page->statusText() == kWaiting; }));
    QTest::qWait(300);
    EXPECT_EQ(tab.page->statusText(), kWaiting);
    EXPECT_TRUE(tab.finished.isEmpty());
    tab.page->onQueryTime();
    EXPECT_EQ(tab.view.beeps, 0);
    // TimeSync during the query marks that query.
    tab.page->onTimeSync();
    EXPECT_TRUE(tab.page->setClockFlag());
    EXPECT_TRUE(tab.page->isBusy());
    // AutoPaste works during a query, with the host text and nothing selected.
    tab.page->onSheetCommand(SheetCommand::AutoPaste);
    EXPECT_EQ(tab.pane.autoPasteUpper, "");
    EXPECT_EQ(tab.pane.autoPasteLower, "127.0.0.1");

    tab.page->onStop();
    EXPECT_EQ(tab.page->statusText(), "Ready.");
    EXPECT_FALSE(tab.page->setClockFlag());
    EXPECT_FALSE(tab.statuses().contains("Attempting cancellation..."));
    EXPECT_TRUE(tab.view.focusHistory.isEmpty());
    EXPECT_TRUE(tab.clockSets.isEmpty());
}

TEST(TimeSyncTab, EntriesThatStartNoQuery)
{
    TimeSyncTab tab;
    // An empty host: beep, 57461, the flag cleared, the type still written.
    tab.page->setServiceType(CTimeSync::Sntp);
    tab.view.texts[CTimeSync::kHostId] = "  ";
    tab.page->onTimeSync();
    EXPECT_EQ(tab.view.beeps, 1);
    EXPECT_EQ(tab.page->statusText(), "Error: No hostname or IP entered.");
    EXPECT_FALSE(tab.page->setClockFlag());
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_EQ(tab.settings.readInt("TimeSync", "TimeServiceType", -1), 2);
    EXPECT_EQ(tab.settings.readText("TimeSync", "lastQuery", "none"), "none");

    // Address 0 ends the query with 57468, which Stop leaves shown.
    ASSERT_TRUE(tab.query(CTimeSync::TimeTcp, "0.0.0.0"));
    EXPECT_EQ(tab.page->statusText(), "Invalid IP address returned from name lookup.");
    tab.page->onStop();
    EXPECT_EQ(tab.page->statusText(), "Invalid IP address returned from name lookup.");
    EXPECT_EQ(tab.settings.readText("TimeSync", "lastQuery", ""), "0.0.0.0");

    // A refused connection, or a datagram that nothing listens for: the bare sockets text.
    tab.page->setProtocolPort(CTimeSync::TimeTcp, unusedLoopbackPort());
    tab.page->setProtocolPort(CTimeSync::TimeUdp, unusedLoopbackPort(true));
    tab.page->setProtocolPort(CTimeSync::Sntp, unusedLoopbackPort(true));
    for (int type : {CTimeSync::TimeTcp, CTimeSync::TimeUdp, CTimeSync::Sntp}) {
        ASSERT_TRUE(tab.query(type)) << type;
        EXPECT_EQ(tab.page->statusText(), "Connection refused (error 10061: WSAECONNREFUSED).") << type;
    }
    EXPECT_EQ(tab.finished, (QList<bool>{false, false, false, false, false}));
}

TEST(TimeSyncTab, StartsWithTheDefaultServersAndTheSavedType)
{
    {
        TimeSyncTab tab;
        EXPECT_EQ(tab.page->hostHistory().entries(), (QStringList{"time-a-g.nist.gov", "time-b-g.nist.gov"}));
        EXPECT_EQ(tab.page->hostText(), "time-a-g.nist.gov");
        EXPECT_EQ(tab.page->statusText(), "Ready.");
        EXPECT_EQ(tab.page->serviceType(), CTimeSync::TimeTcp);
        EXPECT_EQ(tab.page->servicePort(), 37);
        EXPECT_EQ(tab.page->helpUrl().path().section('/', -2), "activehelp/timesynchelp.html");

        // Shown: the machine time runs; left: blank and the type written.
        tab.page->setServiceType(CTimeSync::TimeUdp);
        tab.page->onActivate();
        EXPECT_FALSE(tab.page->machineTimeText().isEmpty());
        const qsizetype shown = tab.view.textHistory.value(CTimeSync::kMachineTimeId).size();
        EXPECT_TRUE(waitUntil(
            [&] { return tab.view.textHistory.value(CTimeSync::kMachineTimeId).size() >= shown + 2; }, 2000));
        tab.page->onDeactivate();
        EXPECT_EQ(tab.view.texts.value(CTimeSync::kMachineTimeId), "");
        const qsizetype blanked = tab.view.textHistory.value(CTimeSync::kMachineTimeId).size();
        QTest::qWait(450);
        EXPECT_EQ(tab.view.textHistory.value(CTimeSync::kMachineTimeId).size(), blanked);

        // Enter runs TimeSync.
        tab.view.texts[CTimeSync::kHostId] = "";
        tab.page->onDefaultAction();
        EXPECT_EQ(tab.page->statusText(), "Error: No hostname or IP entered.");
        EXPECT_EQ(tab.view.beeps, 1);

        // A later page finds both servers in the file and the type saved.
        CTimeSync again(tab.app);
        again.attachView(&tab.view);
        again.onCreate();
        EXPECT_EQ(again.hostHistory().entries(), tab.page->hostHistory().entries());
        EXPECT_EQ(again.serviceType(), CTimeSync::TimeUdp);
        QFile file(tab.app.dataFilePath("timesync.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "time-b-g.nist.gov\r\ntime-a-g.nist.gov\r\n");
    }
}

TEST(TimeSyncTab, SntpRepliesThatFailTheClientChecksShowWhyAndNeverSetTheClock)
{
    using Reply = std::function<QByteArray(const QByteArray&)>;
    QRandomGenerator noise(123);
    const struct {
        const char* what;
        Reply reply;
        const char* status; // null: any reason, for noise
        const char* info;
    } cases[] = {
        {"kiss code",
         [](const QByteArray& request) {
             QByteArray reply = sntpAnswer(request);
             reply[1] = 0;
             return reply.replace(12, 4, "RATE");
         },
         "The server sent a kiss code: RATE (stratum 0); no time was taken.",
         "SNTP Server Info: Stratum=0,  NTP version=4"},
        // A reflector sends the request back: client mode, our own timestamp.
        {"own request", [](const QByteArray& request) { return request; },
         "The reply is not a time server's (mode 3); no time was taken.",
         "SNTP Server Info: Stratum=0,  NTP version=1"},
        {"another request's answer",
         [](const QByteArray& request) {
             QByteArray reply = sntpAnswer(request);
             reply[31] = char(reply[31] ^ 1);
             return reply;
         },
         "The reply does not answer this request (its originate timestamp is not the one sent); "
         "no time was taken.",
         "SNTP Server Info: Stratum=2,  NTP version=4"},
        {"zero transmit time",
         [](const QByteArray& request) { return sntpAnswer(request).replace(40, 8, QByteArray(8, '\0')); },
         "The reply has no transmit time (it is zero); no time was taken.",
         "SNTP Server Info: Stratum=2,  NTP version=4"},
        {"stratum 16",
         [](const QByteArray& request) {
             QByteArray reply = sntpAnswer(request);
             reply[1] = 16;
             return reply;
         },
         "The reply has stratum 16, not 1 to 15; no time was taken.",
         "SNTP Server Info: Stratum=16,  NTP version=4"},
        {"noise",
         [&noise](const QByteArray&) {
             QByteArray bytes(48, '\0');
             noise.fillRange(reinterpret_cast<quint32*>(bytes.data()), 12);
             return bytes;
         },
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int run = 0; run < (c.status ? 1 : 20); ++run) {
            ScriptedDnsServer server;
            QString error;
            const Reply make = c.reply;
            ASSERT_TRUE(server.start(
                [make](const QByteArray& request) {
                    return std::vector<ScriptedDnsServer::Reply>{{make(request)}};
                },
                nullptr, &error))
                << error.toStdString();
            TimeSyncTab tab;
            tab.page->setProtocolPort(CTimeSync::Sntp, server.port());
            ASSERT_TRUE(tab.query(CTimeSync::Sntp, "127.0.0.1", true));
            const QString status = tab.page->statusText();
            if (c.status) {
                EXPECT_EQ(status, c.status);
                EXPECT_EQ(tab.page->sntpInfoText(), c.info);
            } else {
                EXPECT_FALSE(status.startsWith("Time Server Clock")) << status.toStdString();
            }
            EXPECT_TRUE(tab.clockSets.isEmpty()) << status.toStdString();
            EXPECT_EQ(tab.finished, QList<bool>{false});
            EXPECT_FALSE(tab.page->setClockFlag());
            EXPECT_TRUE(tab.boxes().isEmpty());
        }
    }

    // The same server, answering as it should, sets the clock.
    ScriptedDnsServer good;
    QString error;
    ASSERT_TRUE(good.start(
        [](const QByteArray& request) {
            return std::vector<ScriptedDnsServer::Reply>{{sntpAnswer(request)}};
        },
        nullptr, &error))
        << error.toStdString();
    TimeSyncTab tab;
    tab.page->setProtocolPort(CTimeSync::Sntp, good.port());
    const std::int64_t before = SystemClock::nowUtcMs();
    ASSERT_TRUE(tab.query(CTimeSync::Sntp, "127.0.0.1", true));
    ASSERT_EQ(tab.clockSets.size(), 1) << tab.page->statusText().toStdString();
    EXPECT_GE(tab.clockSets[0], before - 5);
    EXPECT_LE(tab.clockSets[0], SystemClock::nowUtcMs() + 5);
    EXPECT_EQ(tab.finished, QList<bool>{true});
}

TEST(TimeSyncTab, ImplausibleTimeValuesAreShownWithTheReasonButNeverSetTheClock)
{
    const struct {
        QByteArray value;
        const char* year;
        const char* reason;
    } cases[] = {
        {QByteArray("\x80\0\0\0", 4), "1968",
         "The server's time is before 1970, which cannot be right; the clock is not set from it."},
        {QByteArray("\0\0\0\x01", 4), "2036",
         "The server's time is more than a year past this program's build date, which cannot be right; "
         "the clock is not set from it."},
    };
    const TimeZoneScope scope(kZoneUtc);
    // Over TCP: UDP replies take the same road once read.
    for (const auto& c : cases) {
        for (bool sync : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.year << " sync " << sync);
            ScriptedTcpServer server;
            QString error;
            ASSERT_TRUE(server.start({ScriptedTcpServer::send(c.value)}, &error)) << error.toStdString();
            TimeSyncTab tab;
            tab.page->setProtocolPort(CTimeSync::TimeTcp, server.port());
            ASSERT_TRUE(tab.query(CTimeSync::TimeTcp, "127.0.0.1", sync));
            // The time is shown as it came, the reason under it.
            const QString status = tab.page->statusText();
            EXPECT_TRUE(status.startsWith("Time Server Clock: ") && status.contains(c.year))
                << status.toStdString();
            EXPECT_EQ(tab.page->sntpInfoText(), c.reason);
            EXPECT_EQ(tab.view.texts.value(CTimeSync::kSntpInfoId), c.reason);
            EXPECT_TRUE(tab.clockSets.isEmpty());
            // Setting the clock was asked and not done: the command failed.
            EXPECT_EQ(tab.finished, QList<bool>{!sync});
            EXPECT_FALSE(tab.page->setClockFlag());
        }
    }
}
