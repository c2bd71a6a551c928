// The ZodUdorevi tab headless: its entries, boxes, setup and command line,
// and whole scans and verifies on loopback in a namespace of each test's own.

#include "ZodUdoreviPageHarness.h"
#include "fixtures/CommandLineStart.h"
#include "fixtures/JsonLines.h"
#include "fixtures/NetnsLab.h"
#include "icmp/HostsFileStore.h"
#include "icmp/ParallelScan.h"
#include "icmp/ReceivedDatagram.h"
#include "icmp/ScanClassifier.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kSection = "ZodUdoreviSetup";

// One way of sending the pings. Each ScanLoopbackTest runs once for each value, and create() hands
// ttlOption to the harness.
struct Path {
    const char* name;
    int ttlOption; // 0 takes the echo service, which the namespace admits; 1 the raw socket
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Path.
// Without it a failing parameter would be printed as raw bytes instead of its name.
void PrintTo(const Path& path, std::ostream* os)
{
    *os << path.name;
}

// LANTERNA_HOSTS_FILE pointed at a file of the test for its length.
class ScopedHostsFile {
public:
    // With create false the path names a file that does not exist, and contents is ignored. The
    // old value of the variable is read in the initializer list, before the body overwrites it.
    explicit ScopedHostsFile(const QByteArray& contents, bool create = true)
        : path_(dir_.filePath("hosts")), saved_(qgetenv("LANTERNA_HOSTS_FILE"))
    {
        // The QFile closes at the end of this block, so the contents are on disk before the
        // variable leads anyone to the path.
        if (create) {
            QFile file(path_);
            file.open(QIODevice::WriteOnly);
            file.write(contents);
        }
        qputenv("LANTERNA_HOSTS_FILE", path_.toLocal8Bit());
    }
    // The body runs before the members are destroyed, so the variable stops naming the test's file
    // before the temporary directory is removed.
    ~ScopedHostsFile() { qputenv("LANTERNA_HOSTS_FILE", saved_); }
    // A file that cannot be opened reads as "<missing>", which keeps it apart from an empty one. A
    // test can thus check that no file was created.
    QByteArray contents() const
    {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private:
    // Declared before path_, which is built from it in the initializer list. Its destruction
    // removes the directory and the hosts file in it.
    QTemporaryDir dir_;
    QString path_;
    QByteArray saved_;
};

// Each case gets a harness of its own, so the settings and the host history checked at the end can
// only come from that one range.
TEST(CZodUdoreviTest, RangesThatStartNoScanEndWithTheirMessageAndACountOfNothing)
{
    struct Case {
        const char* start;
        const char* end;
        const char* message;
    };
    const char* below = "End IP must be greater than or equal to start IP.";
    const char* notNumeric = "Both start and end IPs must be numeric like 10.0.15.1";
    const Case cases[] = {
        {"10.0.0.2", "10.0.0.1", below},
        // A start that is no address reads as 255.255.255.255, above any end.
        {"router", "10.0.0.1", below},
        {"10.0.0.1", "router", notNumeric},
        {"router", "255.255.255.255", notNumeric},
        {"10.0.0.1", "", notNumeric},
        {"10.0.0.1.5", "10.0.0.9", below},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " -> " + c.end);
        ZodUdoreviPageHarness tab;
        tab.create(1);
        ASSERT_TRUE(tab.run(c.start, c.end));
        // A refused range still gets the count line, with nothing answered and nothing pinged,
        // after its message.
        EXPECT_EQ(tab.results(), QString(c.message) + countLine(0, 0));
        EXPECT_EQ(tab.page->statusText(), "Ready.");
        EXPECT_FALSE(tab.page->isBusy());
        // The range is remembered only when it is scanned.
        EXPECT_EQ(tab.settings.readText(kSection, "lastQueryStart", "none"), "none");
        // The history differs from lastQueryStart here: the start typed is kept even when the
        // range is refused.
        EXPECT_EQ(tab.page->hostHistory().entries().value(0), QString(c.start));
    }
}

TEST(CZodUdoreviTest, PageStartsAsTheTabDescribesAndTheBoxesAreCoupled)
{
    ZodUdoreviPageHarness tab;
    tab.create();
    EXPECT_EQ(tab.results(), "This function pings every IP address between the limits set above.\r\n"
                             "This function will also ping every IP address in the hosts file.");
    EXPECT_EQ(tab.view.texts[CZodUdorevi::kStartId], "127.0.0.1");
    EXPECT_EQ(tab.view.texts[CZodUdorevi::kEndId], "127.0.0.1");
    EXPECT_EQ(tab.page->statusText(), "Ready.");
    // The whole map is compared, so a box beyond these three being set at the start would fail as
    // well.
    EXPECT_EQ(tab.zodView.checked, (std::map<int, bool>{{CZodUdorevi::kTranslateId, false},
                                                        {CZodUdorevi::kIgnoreGatewayId, true},
                                                        {CZodUdorevi::kAddToHostsId, false}}));

    // Adding needs the names; dropping the names drops adding.
    tab.page->onAddToHostsToggled(true);
    EXPECT_TRUE(tab.zodView.checked[CZodUdorevi::kTranslateId]);
    // The default of -1 is neither 0 nor 1, so a setting that was never written cannot pass for
    // either state of the box.
    EXPECT_EQ(tab.settings.readInt(kSection, "TranslateIPs", -1), 1);
    tab.page->onTranslateToggled(false);
    EXPECT_FALSE(tab.zodView.checked[CZodUdorevi::kAddToHostsId]);
    EXPECT_FALSE(tab.page->addsToHosts());
    EXPECT_EQ(tab.settings.readInt(kSection, "TranslateIPs", -1), 0);

    // AutoPaste fills both fields, with an address only.
    tab.app.autoPasteHost = "localhost";
    tab.page->onActivate();
    EXPECT_EQ(tab.view.texts[CZodUdorevi::kStartId], "127.0.0.1");
    tab.app.autoPasteHost = "10.1.2.3";
    tab.page->onActivate();
    EXPECT_EQ(tab.view.texts[CZodUdorevi::kStartId], "10.1.2.3");
    EXPECT_EQ(tab.view.texts[CZodUdorevi::kEndId], "10.1.2.3");
}

TEST(CZodUdoreviTest, SetupChecksTtlTimeoutLengthAndRetriesInThatOrderAndWritesAllFive)
{
    constexpr int kTimeout = 1145, kTtl = 1144, kLength = 1175, kRetries = 1229;
    // All four texts start out wrong, so the field a refusal names shows which check came first.
    // Each step below corrects only that field and so uncovers the next check.
    std::map<int, QString> texts{{kTimeout, "0"}, {kTtl, "x"}, {kLength, "x"}, {kRetries, "256"}};
    // texts is captured by reference, so each call sees the corrections made since the last. at()
    // throws for an id outside the map, so a lookup of some other field would fail the test rather
    // than read as empty text.
    const auto accept = [&] {
        return ZodUdoreviSetup::accept(ZodUdoreviSetup{}, [&](int id) { return texts.at(id); });
    };
    using Refusal = ZodUdoreviSetup::Refusal;
    // The timeout of 0 is out of range too, yet the TTL is named, which shows that it is checked
    // first.
    EXPECT_EQ(std::get<Refusal>(accept()), (Refusal{kTtl, "Please enter a positive integer."}));
    texts[kTtl] = "255";
    EXPECT_EQ(std::get<Refusal>(accept()),
              (Refusal{kTimeout, "Please enter an integer between 1 and 10000."}));
    texts[kTimeout] = "10000";
    EXPECT_EQ(std::get<Refusal>(accept()), (Refusal{kLength, "Please enter an integer."}));
    // The values tried sit at the edges: 3 is one below the shortest length and 4000 the longest
    // allowed, as 256 is one above the most retries and 0 the fewest.
    texts[kLength] = "3";
    EXPECT_EQ(std::get<Refusal>(accept()), (Refusal{kLength, "Please enter an integer between 4 and 4000."}));
    texts[kLength] = "4000";
    EXPECT_EQ(std::get<Refusal>(accept()), (Refusal{kRetries, "Please enter an integer between 0 and 255."}));
    texts[kRetries] = "0";
    ASSERT_TRUE(std::holds_alternative<ZodUdoreviSetup>(accept()));

    ZodUdoreviPageHarness tab;
    tab.create();
    EXPECT_EQ(tab.page->setup(), ZodUdoreviSetup{});
    // Opening the setup leaves a callback in the recording view; calling it with values stands for
    // the user accepting the dialog.
    tab.page->onSetup();
    ASSERT_TRUE(tab.zodView.answerDialog);
    ZodUdoreviSetup values = std::get<ZodUdoreviSetup>(accept());
    // This choice is not among the four texts that accept() reads here, so it is set by hand. It
    // must be stored as 1.
    values.dontFragmentPackets = true;
    tab.zodView.answerDialog(values);
    for (const auto& [key, value] : std::map<QString, int>{{"Timeout", 10000},
                                                           {"TTL", 255},
                                                           {"PacketLength", 4000},
                                                           {"Retries", 0},
                                                           {"DontFragmentPackets", 1}})
        EXPECT_EQ(tab.settings.readInt(kSection, key, -1), value) << key.toStdString();
}

TEST(CZodUdoreviTest, CommandLineUsage)
{
    // No address, one, three, an address after --verify, and an unknown option before a valid
    // pair. Each must give the usage text and leave the page idle.
    const QStringList wrong[] = {{},
                                 {"10.0.0.1"},
                                 {"10.0.0.1", "10.0.0.2", "10.0.0.3"},
                                 {"--verify", "10.0.0.1"},
                                 {"--fast", "10.0.0.1", "10.0.0.2"}};
    for (const QStringList& args : wrong) {
        ZodUdoreviPageHarness tab;
        tab.create();
        QString error;
        EXPECT_FALSE(startFromCommandLine(*tab.page, args, &error)) << args.join(' ').toStdString();
        EXPECT_TRUE(error.startsWith("usage: lanterna scan")) << error.toStdString();
        EXPECT_FALSE(tab.page->isBusy());
    }
}

// ICMP messages for the classifier, with an IP header from `sender`.
QByteArray echoReply(std::uint16_t identifier, std::uint16_t sequence)
{
    // 20 bytes of IP header, 8 of ICMP header and 24 of data, all zero at first. Type 0 at byte 20
    // is already an echo reply, so only the version byte, the identifier and the sequence are
    // filled in.
    QByteArray bytes(20 + 8 + 24, '\0');
    // Version 4 and a header of 5 words, 5 x 4 = 20 bytes, which puts the ICMP message at offset
    // 20.
    bytes[0] = 0x45;
    // The identifier sits 4 bytes into the ICMP header, 20 + 4 = 24, and the sequence 2 bytes
    // further on. Both are copied in the host's byte order, the form in which the test also gives
    // them to classify().
    std::memcpy(bytes.data() + 24, &identifier, 2);
    std::memcpy(bytes.data() + 26, &sequence, 2);
    return bytes;
}

// A host unreachable message, type 3 and code 1, that quotes the request it is about. The quoted
// IP header starts at 20 + 8 = 28 and the quoted ICMP header at 28 + 20 = 48, where type 8 marks
// an echo request.
QByteArray unreachable(std::uint16_t identifier, std::uint16_t sequence, std::uint32_t quotedDestination)
{
    QByteArray bytes(20 + 8 + 20 + 8, '\0');
    bytes[0] = 0x45;
    bytes[20] = 3;
    bytes[21] = 1;
    bytes[28] = 0x45;
    // The destination lies 16 bytes into the quoted IP header and is in network order on the wire,
    // while the tests write addresses in host order.
    const std::uint32_t destination = qToBigEndian(quotedDestination);
    std::memcpy(bytes.data() + 28 + 16, &destination, 4);
    bytes[48] = 8;
    // These offsets are 48 + 4 and 48 + 6: the identifier and sequence of the quoted request, not
    // of the outer message, whose own bytes there stay zero.
    std::memcpy(bytes.data() + 52, &identifier, 2);
    std::memcpy(bytes.data() + 54, &sequence, 2);
    return bytes;
}

TEST(ScanClassifierTest, OnlyThisAttemptsAnswersAboutTheAddressPingedCount)
{
    constexpr std::uint16_t kId = 0x1234, kSeq = 7;
    constexpr std::uint32_t kPinged = 0x0AC80203, kRouter = 0x0AC80102;
    using V = ScanClassifier::Verdict;
    struct Case {
        const char* name;
        QByteArray bytes;
        std::uint32_t sender;
        V ignoring; // with the Ignore box checked
        V counting; // with it clear
    };
    // The two verdicts differ in one case only: a router's unreachable message about our own
    // request ends the attempt as unanswered when gateways are ignored and counts as a response
    // when they are not. The same message from the host pinged counts either way, since the host
    // is plainly there. A mismatch in identifier, sequence, sender or quoted address means the
    // answer is not ours, and the wait goes on.
    const Case cases[] = {
        {"our reply", echoReply(kId, kSeq), kPinged, V::Responded, V::Responded},
        {"another pinger's reply from the host", echoReply(0x4321, kSeq), kPinged, V::KeepWaiting,
         V::KeepWaiting},
        {"a late reply to the last attempt", echoReply(kId, kSeq - 1), kPinged, V::KeepWaiting,
         V::KeepWaiting},
        {"our identifier and sequence from elsewhere", echoReply(kId, kSeq), kRouter, V::KeepWaiting,
         V::KeepWaiting},
        {"the router about our request", unreachable(kId, kSeq, kPinged), kRouter, V::Unanswered,
         V::Responded},
        {"the host itself about our request", unreachable(kId, kSeq, kPinged), kPinged, V::Responded,
         V::Responded},
        {"the router, late, about the last address", unreachable(kId, kSeq - 1, kPinged - 1), kRouter,
         V::KeepWaiting, V::KeepWaiting},
        {"the router about another address", unreachable(kId, kSeq, kPinged + 1), kRouter, V::KeepWaiting,
         V::KeepWaiting},
        {"the router about another program's request", unreachable(0x4321, kSeq, kPinged), kRouter,
         V::KeepWaiting, V::KeepWaiting},
        {"a short datagram", QByteArray(4, '\0'), kPinged, V::KeepWaiting, V::KeepWaiting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReceivedDatagram datagram = ReceivedDatagram::parse(c.bytes, c.sender);
        EXPECT_EQ(ScanClassifier::classify(datagram, kId, kSeq, kPinged, true), c.ignoring);
        EXPECT_EQ(ScanClassifier::classify(datagram, kId, kSeq, kPinged, false), c.counting);
    }
}

// Each test runs in a namespace of its own, loopback only, which admits ICMP
// datagram sockets; `silent` makes its kernel answer no echo request.
class ScanLoopbackTest : public ::testing::TestWithParam<Path> {
protected:
    // Each test calls this before create(), so that the page and its sockets come into being
    // inside the namespace. The namespace is built and its kernel settings made first, and only
    // then is it entered.
    void enter(bool silent)
    {
        const QString reason = NetnsLab::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(lab.add("solo") && lab.enablePingSockets("solo") &&
                    lab.sysctl("solo", "net.ipv4.icmp_echo_ignore_all", silent ? "1" : "0"))
            << lab.error().toStdString();
        inside = lab.enter("solo");
        ASSERT_TRUE(inside->ok());
        // Tried after entering, since the right to open a raw socket is judged in the namespace
        // that the test now runs in. Both paths make this check, not just the raw one.
        RawEchoSocket socket(MillisecondClock::program());
        if (socket.open() != 0)
            GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
    }
    // Settings are stored before this call so that the new page starts with them. Tests that loop
    // call it again each round for a page with the round's settings.
    void create() { tab.create(GetParam().ttlOption); }

    // Members are destroyed in reverse order: the page goes first, then the namespace is left, and
    // only then is the lab that made it taken down.
    NetnsLab lab;
    std::unique_ptr<NetnsLab::Inside> inside;
    ZodUdoreviPageHarness tab;
};

TEST_P(ScanLoopbackTest, ListsEachAddressThatAnswersInOrderWithItsNameWhenAsked)
{
    enter(false);
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        bool translate;
        QStringList lines;
    };
    const Case cases[] = {
        {"one address", "127.0.0.1", "127.0.0.1", false, {"127.0.0.1"}},
        {"across an octet",
         "127.0.0.254",
         "127.0.1.1",
         false,
         {"127.0.0.254", "127.0.0.255", "127.0.1.0", "127.0.1.1"}},
        {"with names, and ? for none",
         " 127.0.0.1 ",
         "127.0.0.2",
         true,
         {"127.0.0.1\tlocalhost", "127.0.0.2\t?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab.setSetting("TranslateIPs", c.translate ? 1 : 0);
        create();
        ASSERT_TRUE(tab.run(c.start, c.end));
        // The third case has blanks around its start; the header, the stored query and the history
        // must all hold the trimmed text.
        const QString start = QString(c.start).trimmed();
        EXPECT_EQ(tab.results(), scanText(start, c.end, c.lines, int(c.lines.size())));
        EXPECT_EQ(tab.page->statusText(), "Ready.");
        EXPECT_EQ(tab.statuses().contains("Resolving host name by address."), c.translate);
        EXPECT_EQ(tab.settings.readText(kSection, "lastQueryStart", ""), start);
        EXPECT_TRUE(tab.page->hostHistory().contains(start));
        EXPECT_TRUE(tab.page->endHistory().contains(c.end));
    }
}

TEST_P(ScanLoopbackTest, ASilentAddressGetsRetriesPlusOneAttemptsAndNoLine)
{
    enter(true);
    tab.setSetting("Timeout", 60);
    for (const int retries : {0, 2}) {
        SCOPED_TRACE(retries);
        tab.setSetting("Retries", retries);
        create();
        ASSERT_TRUE(tab.run("127.0.0.1", "127.0.0.2"));
        // The count is of addresses, not attempts: it stays 2 whether two requests were sent or,
        // with 2 retries, 2 x 3 = 6.
        EXPECT_EQ(tab.results(), scanText("127.0.0.1", "127.0.0.2", {}, 2));
        QStringList expected;
        for (const char* address : {"127.0.0.1", "127.0.0.2"}) {
            for (int attempt = 1; attempt <= retries + 1; ++attempt)
                expected << QString("Ping %1-> %2").arg(attempt).arg(address);
        }
        QStringList attempts = tab.statuses().filter("Ping ");
        // Only as many entries as this round expects are taken from the end, so attempts left in
        // the list by an earlier round do not count.
        attempts = attempts.mid(attempts.size() - expected.size());
        EXPECT_EQ(attempts, expected);
    }
}

TEST_P(ScanLoopbackTest, StopEndsTheScanAtOnceWithTheCountLine)
{
    enter(true);
    // Far longer than the one second allowed to Stop below, so a Stop that waited out the attempt
    // under way would fail the test.
    tab.setSetting("Timeout", 5000);
    tab.setSetting("Retries", 0);
    create();
    tab.start("127.0.0.1", "127.0.0.200");
    ASSERT_TRUE(waitUntil([&] { return tab.page->phase() == CZodUdorevi::Phase::Waiting; }));
    // Another Start meanwhile only beeps.
    tab.page->onStart();
    EXPECT_EQ(tab.view.beeps, 1);
    QElapsedTimer elapsed;
    elapsed.start();
    // The checks follow without running the event loop in between, so onStop() itself must finish
    // the scan and write the count line. The address under way counts as pinged, hence 1.
    tab.page->onStop();
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_EQ(tab.finished, QList<bool>{true});
    EXPECT_EQ(tab.results(), scanText("127.0.0.1", "127.0.0.200", {}, 1));
    EXPECT_EQ(tab.page->statusText(), "Ready.");
    EXPECT_TRUE(tab.statuses().contains("Attempting cancellation..."));
    EXPECT_EQ(tab.view.focusHistory.value(tab.view.focusHistory.size() - 1), CZodUdorevi::kStartId);
    // Nothing more comes after the end.
    QTest::qWait(100);
    EXPECT_EQ(tab.finished.size(), 1);
}

TEST_P(ScanLoopbackTest, StopDuringANameLookupWritesTheAnswerWithAQuestionMark)
{
    enter(false);
    // A slow lookup that does succeed, but only after Stop. The answer must already be listed with
    // "?" by then, and the late name must not change it.
    tab.app.resolver.byAddress = [](quint32, HostEntry& entry) {
        QThread::msleep(1500);
        entry.officialName = "late.example";
        return 0;
    };
    tab.setSetting("TranslateIPs", 1);
    create();
    tab.start("127.0.0.1", "127.0.0.9");
    ASSERT_TRUE(waitUntil([&] { return tab.page->phase() == CZodUdorevi::Phase::Naming; }));
    tab.page->onStop();
    EXPECT_EQ(tab.results(), scanText("127.0.0.1", "127.0.0.9", {"127.0.0.1\t?"}, 1));
    // Longer than the 1500 ms of the lookup, so its result has come in before the text and the
    // single finish are checked again.
    QTest::qWait(1700);
    EXPECT_EQ(tab.finished.size(), 1);
    EXPECT_EQ(tab.results(), scanText("127.0.0.1", "127.0.0.9", {"127.0.0.1\t?"}, 1));
}

TEST_P(ScanLoopbackTest, ARangeUpToTheLastAddressEndsAndFailedSendsDoNotHoldTheLoop)
{
    // No route in the namespace for anything beyond loopback: every send
    // fails at once.
    enter(true);
    tab.setSetting("Retries", 0);
    create();
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(tab.run("255.255.255.254", "255.255.255.255", 5000));
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_TRUE(tab.results().endsWith(countLine(0, 2))) << tab.results().toStdString();
    EXPECT_TRUE(tab.results().startsWith("[ZodUdorevi Ping Scan of 255.255.255.254 -> 255.255.255.255]"));
}

TEST_P(ScanLoopbackTest, AddingRespondersWritesTheMarkerOnceAScanAndNoEntryTwice)
{
    enter(false);
    ScopedHostsFile hosts("127.0.0.1 localhost\n");
    create();
    tab.page->onAddToHostsToggled(true);
    // Two scans of the same page, so the marker must be there twice: it is written at each scan,
    // even one that has no entry to add.
    for (int scan = 0; scan < 2; ++scan) {
        SCOPED_TRACE(scan);
        ASSERT_TRUE(tab.run("127.0.0.1", "127.0.0.2"));
        EXPECT_EQ(tab.results(),
                  scanText("127.0.0.1", "127.0.0.2", {"127.0.0.1\tlocalhost", "127.0.0.2\t?"}, 2));
    }
    const QByteArray marker = "#Lanterna IP entries entered after this point in normal and uppercase.\n";
    // localhost is listed already; 127.0.0.2 has no name to add.
    EXPECT_EQ(hosts.contents(), "127.0.0.1 localhost\n" + marker + marker);
}

TEST_P(ScanLoopbackTest, AddingToAHostsFileThatCannotBeOpenedStartsNoScan)
{
    enter(false);
    ScopedHostsFile hosts({}, false);
    create();
    tab.page->onAddToHostsToggled(true);
    // The run ends with one beep and one box and leaves the page's opening text in place. The scan
    // must not create the missing file either.
    ASSERT_TRUE(tab.run("127.0.0.1", "127.0.0.2"));
    EXPECT_EQ(tab.view.beeps, 1);
    ASSERT_EQ(tab.view.messageBoxes.size(), 1);
    EXPECT_EQ(tab.view.messageBoxes[0],
              (RecordingView::MessageBox{
                  "Unable to open hosts file. Uncheck the \"Add responding IPs to hosts file\" button.",
                  "ZodUdorevi", PageView::Icon::Stop}));
    EXPECT_TRUE(tab.results().startsWith("This function pings"));
    EXPECT_EQ(hosts.contents(), "<missing>");
}

// Another program that holds the hosts file's lock: from the start, or from
// the first name lookup on, so that the scan's first entry has to wait for it.
class HostsFileHeldByAnother {
public:
    HostLookup::Resolver resolver()
    {
        return {nullptr, [this](quint32 address, HostEntry& entry) {
                    if (fd_.load() == -1)
                        take();
                    entry.officialName = QString("h%1.example").arg(address & 0xFF);
                    return 0;
                }};
    }
    // An flock lock belongs to the open file description, so this separate open() shuts out the
    // page's own even though both are in one process. The call blocks until the lock is free, and
    // fd_ is set only afterwards, so holds() is true only while the lock is really held.
    void take()
    {
        const int fd =
            ::open(QFile::encodeName(HostsFileStore::systemPath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0)
            fd_ = fd;
    }
    bool holds() const { return fd_.load() >= 0; }
    // The exchange hands the descriptor to one caller only, so letting go by hand and again in the
    // destructor closes it once. Closing drops the lock. The -2 left behind also keeps later
    // lookups from taking it again.
    void letGo()
    {
        if (const int fd = fd_.exchange(-2); fd >= 0)
            ::close(fd);
    }
    ~HostsFileHeldByAnother() { letGo(); }

private:
    // Atomic because a lookup sets it while the test's own loop reads it.
    std::atomic<int> fd_{-1}; // -1 before the lock is taken, -2 once let go
};

TEST_P(ScanLoopbackTest, TheMarkerWaitsForTheHostsFilesLockAndStopGivesTheScanUp)
{
    enter(false);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "let go");
        ScopedHostsFile hosts("127.0.0.9 nine\n");
        HostsFileHeldByAnother other;
        // Taken before the scan starts, so even the marker has to wait. The scoped hosts file must
        // come first, since the lock is taken on the path it sets.
        other.take();
        ASSERT_TRUE(other.holds());
        create();
        tab.page->onAddToHostsToggled(true);
        tab.start("127.0.0.1", "127.0.0.1");
        EXPECT_TRUE(tab.page->isBusy());
        EXPECT_EQ(tab.page->phase(), CZodUdorevi::Phase::Locking);
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        QTest::qWait(200);
        // A 10 ms timer could fire about 20 times in the 200 ms. Asking for only 5 allows for a
        // slow machine, but a wait that blocked the event loop would give none.
        EXPECT_GE(ticks, 5);
        EXPECT_TRUE(tab.finished.isEmpty());
        EXPECT_TRUE(tab.results().startsWith("This function pings"));

        if (stop) {
            tab.page->onStop();
            // False, unlike a Stop later in the scan: nothing was pinged yet, so the opening text
            // stays and no count line is written.
            EXPECT_EQ(tab.finished, QList<bool>{false});
            // The lock becomes free only after Stop, so an attempt on it that was still pending
            // would now succeed and write the marker. The unchanged contents show that none did.
            other.letGo();
            QTest::qWait(100);
            EXPECT_EQ(tab.finished.size(), 1);
            EXPECT_EQ(hosts.contents(), "127.0.0.9 nine\n");
            EXPECT_TRUE(tab.results().startsWith("This function pings"));
            EXPECT_TRUE(tab.view.messageBoxes.isEmpty());
        } else {
            other.letGo();
            ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }));
            EXPECT_EQ(tab.finished, QList<bool>{true});
            EXPECT_EQ(tab.results(), scanText("127.0.0.1", "127.0.0.1", {"127.0.0.1\tlocalhost"}, 1));
            EXPECT_EQ(
                hosts.contents(),
                "127.0.0.9 nine\n#Lanterna IP entries entered after this point in normal and uppercase.\n"
                "127.0.0.1    localhost\n127.0.0.1    LOCALHOST\n");
        }
        // The harness lives through both rounds, and each round expects a list with its own finish
        // alone.
        tab.finished.clear();
    }
}

TEST_P(ScanLoopbackTest, AnEntryWaitsForTheHostsFilesLockWhileTheLoopRunsAndKeepsItsOrder)
{
    enter(false);
    for (const int parallel : {0, 1}) {
        SCOPED_TRACE(parallel ? "in parallel" : "one at a time");
        ScopedHostsFile hosts("127.0.0.9 nine\n");
        HostsFileHeldByAnother other;
        // Set anew each round, because the resolver points at that round's holder, which is gone
        // when the round ends.
        tab.app.resolver = other.resolver();
        tab.setSetting("ParallelScan", parallel);
        create();
        tab.page->onAddToHostsToggled(true);
        tab.start("127.0.0.1", "127.0.0.3");
        ASSERT_TRUE(waitUntil([&] { return tab.page->phase() == CZodUdorevi::Phase::Locking; }));
        ASSERT_TRUE(other.holds());
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        QTest::qWait(300);
        // The scan lists nothing past the entry that waits.
        EXPECT_EQ(tab.page->phase(), CZodUdorevi::Phase::Locking);
        // An answer counts only once its entry is settled, so the first address is not yet in the
        // count though its name is known.
        EXPECT_EQ(tab.page->respondedCount(), 0);
        EXPECT_GE(ticks, 10);

        other.letGo();
        // Long enough for a machine busy with other tests.
        ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 20000)) << tab.results().toStdString();
        EXPECT_EQ(tab.finished, QList<bool>{true});
        EXPECT_EQ(tab.results(),
                  scanText("127.0.0.1", "127.0.0.3",
                           {"127.0.0.1\th1.example", "127.0.0.2\th2.example", "127.0.0.3\th3.example"}, 3));
        const QByteArray marker = "#Lanterna IP entries entered after this point in normal and uppercase.\n";
        // The entries are in address order after the one marker, each in its own and in upper
        // case. In the parallel scan too, later answers must not overtake the entry that waited.
        EXPECT_EQ(hosts.contents(), "127.0.0.9 nine\n" + marker +
                                        "127.0.0.1    h1.example\n127.0.0.1    H1.EXAMPLE\n"
                                        "127.0.0.2    h2.example\n127.0.0.2    H2.EXAMPLE\n"
                                        "127.0.0.3    h3.example\n127.0.0.3    H3.EXAMPLE\n");
        tab.finished.clear();
    }
}

TEST_P(ScanLoopbackTest, StopDuringTheWaitForTheHostsFilesLockGivesTheEntryUp)
{
    enter(false);
    for (const int parallel : {0, 1}) {
        SCOPED_TRACE(parallel ? "in parallel" : "one at a time");
        ScopedHostsFile hosts("127.0.0.9 nine\n");
        HostsFileHeldByAnother other;
        tab.app.resolver = other.resolver();
        tab.setSetting("ParallelScan", parallel);
        create();
        RecordingResultSink sink;
        tab.page->attachResultSink(&sink);
        tab.page->onAddToHostsToggled(true);
        tab.start("127.0.0.1", "127.0.0.3");
        ASSERT_TRUE(waitUntil([&] { return tab.page->phase() == CZodUdorevi::Phase::Locking; }));
        // Read while the entry waits, so the marker is already in it; the comparison after letting
        // go then shows that no entry was added.
        const QByteArray before = hosts.contents();
        tab.page->onStop();
        // True here, as the scan was under way when it was stopped, whereas a Stop before the
        // marker gives false.
        EXPECT_EQ(tab.finished, QList<bool>{true});
        EXPECT_EQ(tab.page->phase(), CZodUdorevi::Phase::Idle);
        // The answers stay; an entry that would wait is refused as one whose
        // lock was not had, the first in the order they came.
        const QString refused = "\r\nError opening hosts file.127.0.0.1\th1.example";
        ASSERT_FALSE(sink.results.empty());
        EXPECT_EQ(sink.results[0]["hosts_file"].toString(), "could_not_open");
        if (parallel) {
            EXPECT_TRUE(tab.results().contains("\r\n\r\n" + refused + "\r\n")) << tab.results().toStdString();
            for (const QJsonObject& record : sink.results)
                EXPECT_NE(record["hosts_file"].toString(), "written");
        } else {
            EXPECT_EQ(tab.results(), scanText("127.0.0.1", "127.0.0.3", {refused}, 1));
            EXPECT_EQ(sink.results.size(), 1u);
        }

        // Nothing is written once the holder lets go, and nothing more comes.
        const qsizetype records = qsizetype(sink.results.size());
        other.letGo();
        QTest::qWait(200);
        EXPECT_EQ(hosts.contents(), before);
        EXPECT_EQ(tab.finished.size(), 1);
        EXPECT_EQ(qsizetype(sink.results.size()), records);
        tab.finished.clear();
    }
}

TEST_P(ScanLoopbackTest, VerifyPingsEachDottedAddressOfTheHostsFileAndGivesItsVerdict)
{
    enter(false);
    // Comment lines, blank lines, names in place of an address and IPv6 addresses are passed over.
    // The trailing comment is cut off, an address without a name leaves its column empty, and the
    // last entry counts although no newline ends it.
    ScopedHostsFile hosts("127.0.0.1 localhost # the loopback\n#127.0.0.5 commented\n\n"
                          "notanaddress foo\n::1 ip6-localhost\n127.0.0.2\n127.0.0.3  third");
    create();
    ASSERT_TRUE(tab.verify());
    EXPECT_EQ(tab.results(), "127.0.0.1\tlocalhost\tOK\r\n127.0.0.2\t\tOK\r\n127.0.0.3\tthird\tOK\r\n");
    EXPECT_TRUE(tab.statuses().contains("Ping 1-> 127.0.0.3 third"));
    EXPECT_EQ(tab.page->statusText(), "Ready.");
}

TEST_P(ScanLoopbackTest, AddingToTheHostsFileAndVerifyingItGiveRecordsOfTheirLines)
{
    enter(false);
    ScopedHostsFile hosts("127.0.0.3 three\n");
    create();
    RecordingResultSink sink;
    tab.page->attachResultSink(&sink);
    tab.page->onAddToHostsToggled(true);
    ASSERT_TRUE(tab.run("127.0.0.1", "127.0.0.2"));
    ASSERT_EQ(tab.results(), scanText("127.0.0.1", "127.0.0.2", {"127.0.0.1\tlocalhost", "127.0.0.2\t?"}, 2));
    ASSERT_EQ(sink.results.size(), 2u);
    EXPECT_EQ(sink.results[0]["address"].toString(), "127.0.0.1");
    EXPECT_EQ(sink.results[0]["name"].toString(), "localhost");
    EXPECT_EQ(sink.results[0]["hosts_file"].toString(), "written");
    // No name was found: nothing to add, and "?" stands for no name.
    EXPECT_EQ(sink.results[1]["address"].toString(), "127.0.0.2");
    EXPECT_TRUE(sink.results[1]["name"].isNull());
    EXPECT_FALSE(sink.results[1].contains("hosts_file"));

    // Emptied so that the records of the verify can be matched to its lines by index.
    sink.results.clear();
    ASSERT_TRUE(tab.verify());
    const QStringList lines = tab.results().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << tab.results().toStdString();
    ASSERT_EQ(sink.results.size(), 3u);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject& record = sink.results[size_t(i)];
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_EQ(record["type"].toString(), "entry");
        // The line is rebuilt from its record, so text and record must agree on address, name and
        // verdict.
        EXPECT_EQ(QStringList({record["address"].toString(), record["name"].toString(),
                               record["responded"].toBool() ? "OK" : "No response"}),
                  lines[i].split('\t'));
    }
    EXPECT_EQ(tab.page->resultSummary(), QJsonObject({{"entries", 3}, {"responders", 3}}));
}

TEST_P(ScanLoopbackTest, VerifyOfASilentOrMissingOrEmptyFile)
{
    enter(true);
    tab.setSetting("Timeout", 50);
    tab.setSetting("Retries", 1);
    create();
    {
        // The block ends the life of this hosts file, so the variable is put back before the
        // refusal cases set files of their own.
        ScopedHostsFile hosts("127.0.0.1 localhost\n");
        ASSERT_TRUE(tab.verify());
        EXPECT_EQ(tab.results(), "127.0.0.1\tlocalhost\tNo response\r\n");
        EXPECT_TRUE(tab.statuses().contains("Ping 2-> 127.0.0.1 localhost"));
    }
    const std::pair<QByteArray, const char*> refusals[] = {
        {"<missing>", "Unable to open hosts file--file not found.\nIf you are using Windows 95, use "
                      "hosts.sam to create one."},
        {"", "Hosts file is 0 bytes long. Nothing to do."},
    };
    for (const auto& [contents, message] : refusals) {
        // The text "<missing>" serves as a flag here: the file is not created at all, while the
        // empty contents do create one, of 0 bytes.
        ScopedHostsFile hosts(contents, contents != "<missing>");
        tab.view.messageBoxes.clear();
        ASSERT_TRUE(tab.verify());
        EXPECT_EQ(tab.view.messageBoxes,
                  (QList<RecordingView::MessageBox>{{message, "ZodUdorevi", PageView::Icon::Stop}}));
        // The verify clears the results even when it is refused, unlike a scan that cannot open
        // the file, which leaves the text as it was.
        EXPECT_EQ(tab.results(), "");
        EXPECT_FALSE(tab.page->isBusy());
    }
}

TEST_P(ScanLoopbackTest, TheParallelScanListsTheSameLinesInAddressOrder)
{
    enter(false);
    tab.setSetting("ParallelScan", 1);
    // Few requests in flight at a time, so that answers come back while
    // later addresses wait their turn.
    tab.setSetting("MaxOutstanding", 3);
    struct Case {
        const char* start;
        const char* end;
        bool translate;
        QStringList lines;
    };
    QStringList octet;
    // Six addresses up to .255 and the two after the octet turns make eight, more than the three
    // allowed in flight, so the scan has to send in several turns.
    for (int host = 250; host <= 255; ++host)
        octet << QString("127.0.0.%1").arg(host);
    octet << "127.0.1.0"
          << "127.0.1.1";
    const Case cases[] = {
        {"127.0.0.250", "127.0.1.1", false, octet},
        {"127.0.0.1", "127.0.0.3", true, {"127.0.0.1\tlocalhost", "127.0.0.2\t?", "127.0.0.3\t?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        tab.setSetting("TranslateIPs", c.translate ? 1 : 0);
        create();
        ASSERT_TRUE(tab.run(c.start, c.end));
        EXPECT_EQ(tab.results(), scanText(c.start, c.end, c.lines, int(c.lines.size())));
        EXPECT_EQ(tab.page->statusText(), "Ready.");
    }
}

TEST_P(ScanLoopbackTest, AParallelScanOfASilentRangeTakesAboutTheAttemptsOfOneAddress)
{
    enter(true);
    tab.setSetting("ParallelScan", 1);
    tab.setSetting("Timeout", 300);
    tab.setSetting("Retries", 2);
    create();
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(tab.run("127.0.0.1", "127.0.1.0"));
    // 256 addresses, 3 x 300 ms each, 1000 requests a second: about 1.2 s
    // rather than the sequential scan's 230 s.
    EXPECT_LT(elapsed.elapsed(), 3000);
    // The lower bound is 3 x 300 ms: even the last address must get all its attempts at full
    // length, so a scan that gave up early would fail here.
    EXPECT_GE(elapsed.elapsed(), 900);
    EXPECT_EQ(tab.results(), scanText("127.0.0.1", "127.0.1.0", {}, 256));
}

TEST_P(ScanLoopbackTest, StopEndsAParallelScanAtOnceWithEveryAnswerSoFar)
{
    enter(false);
    tab.setSetting("ParallelScan", 1);
    // At 100 requests a second the 1023 addresses would take about ten seconds, so Stop comes
    // while most are still to be sent.
    tab.setSetting("ScanRate", 100);
    create();
    tab.start("127.0.0.1", "127.0.3.255");
    ASSERT_TRUE(waitUntil([&] { return tab.results().count("\r\n") >= 5; }));
    tab.page->onStop();
    EXPECT_EQ(tab.finished, QList<bool>{true});
    const QStringList lines = tab.results().split("\r\n");
    ASSERT_GE(lines.size(), 6);
    // Header, blank line, the answers in order, the count line.
    const qsizetype answers = lines.size() - 5;
    for (qsizetype i = 0; i < answers; ++i)
        EXPECT_EQ(lines[2 + i], QString("127.0.0.%1").arg(i + 1));
    const int pinged = int(tab.page->pingedCount());
    // Requests may be out without an answer yet, so more addresses can be pinged than are listed.
    EXPECT_GE(pinged, answers);
    EXPECT_LT(pinged, 1024);
    EXPECT_TRUE(tab.results().endsWith(countLine(int(answers), pinged))) << tab.results().toStdString();
    QTest::qWait(100);
    EXPECT_EQ(tab.finished.size(), 1);
}

TEST_P(ScanLoopbackTest, StopDuringAVerifyEndsItWithoutAVerdictForTheEntryUnderWay)
{
    enter(true);
    tab.setSetting("Timeout", 5000);
    ScopedHostsFile hosts("127.0.0.1 localhost\n127.0.0.2 two\n");
    create();
    tab.page->onVerify();
    ASSERT_TRUE(waitUntil([&] { return tab.page->phase() == CZodUdorevi::Phase::Waiting; }));
    tab.page->onStop();
    EXPECT_EQ(tab.finished, QList<bool>{true});
    // The address and name are written before the ping and the verdict after it, so the line stays
    // open, without a last column or a line break. The second entry is never begun.
    EXPECT_EQ(tab.results(), "127.0.0.1\tlocalhost");
    EXPECT_EQ(tab.page->statusText(), "Ready.");
    EXPECT_FALSE(tab.page->isBusy());
}

// The names become part of the test names, as in EchoService, and GoogleTest allows only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(BothPaths, ScanLoopbackTest,
                         ::testing::Values(Path{"EchoService", 0}, Path{"RawSocket", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(ParallelScanTest, ARangeIsOnTheLinkWhenItsLongestMatchingRouteHasNoGateway)
{
    // Default via 192.168.2.1 on eth0, 192.168.2.0/24 on the link, 10.9.0.0/16
    // via 192.168.2.7, and 10.9.4.0/24 on a link of its own.
    const QByteArray table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t00000000\t0102A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth0\t0002A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "eth0\t0000090A\t0702A8C0\t0003\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
        "eth1\t0004090A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const std::pair<std::uint32_t, bool> cases[] = {
        {0xC0A80205, true},  // 192.168.2.5
        {0x08080808, false}, // by the default route
        {0x0A090101, false}, // 10.9.1.1, via the gateway
        {0x0A090401, true},  // 10.9.4.1, the longer on-link route wins
    };
    for (const auto& [address, onLink] : cases)
        EXPECT_EQ(ParallelScan::isOnLink(table, address), onLink) << std::hex << address;
    // With no routes at all nothing matches, and an address without a route does not count as on
    // the link.
    EXPECT_FALSE(ParallelScan::isOnLink("", 0xC0A80205));
}
