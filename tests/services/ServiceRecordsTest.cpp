// The records the service tabs give beside their results text, each tab run
// against its real server: what the records say must be what the text shows.
#include "services/CChargen.h"
#include "services/CDaytime.h"
#include "services/CEcho.h"
#include "services/CFingerClient.h"
#include "services/CQuote.h"
#include "services/CTimeSync.h"
#include "services/CWhois.h"
#include "services/ServicePageHarness.h"
#include "services/SystemClock.h"
#include "services/TimeProtocol.h"
#include "services/WhoisProtocol.h"

#include "fixtures/ChronyServer.h"
#include "fixtures/CommandLineStart.h"
#include "fixtures/FingerdLab.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ScriptedDnsServer.h"
#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/TimeZoneScope.h"
#include "fixtures/XinetdServer.h"
#include "support/SocketsError.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

using Records = std::vector<QJsonObject>;

// A service page whose records are kept beside its text.
template <class Page> struct RecordedPage : ServicePageHarness<Page> {
    // `this->` is needed because `page` lives in a base class that depends on the template
    // parameter. The base constructor has already run `onCreate` by now, so the sink takes records
    // from the commands that follow.
    RecordedPage() { this->page->attachResultSink(&sink); }
    Records of(const QString& type) const { return ofType(sink.results, type); }

    RecordingResultSink sink;
};

// Joins in the order of the records, so a chunk out of place changes the result. A record without
// "text" adds nothing.
QString joinedText(const Records& records)
{
    QString text;
    for (const QJsonObject& record : records)
        text += record.value("text").toString();
    return text;
}

// Counts bytes as received, which can differ from the length of the joined text: LF is shown as CR
// LF, and a character may take several bytes. A record without "bytes" adds 0.
qint64 byteSum(const Records& records)
{
    qint64 bytes = 0;
    for (const QJsonObject& record : records)
        bytes += record.value("bytes").toInteger();
    return bytes;
}

// The chunks of a reply shown between `header` and `endMarker`: together they
// are that text, every one from the server, and the summary counts them.
template <class Page>
void expectChunksAreTheReply(const RecordedPage<Page>& tab, const QString& header, const QString& endMarker,
                             quint16 port, qint64 replyBytes)
{
    // A failed ASSERT leaves this helper but not the test that called it. `replyBytes` is the size
    // on the wire, not the length of the shown text.
    const QString results = tab.page->results().text();
    ASSERT_TRUE(results.startsWith(header) && results.endsWith(endMarker)) << results.toStdString();
    const Records chunks = tab.of("chunk");
    // Without this check an empty list would pass the loop below unseen.
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(joinedText(chunks), results.mid(header.size()).chopped(endMarker.size()));
    for (const QJsonObject& chunk : chunks) {
        EXPECT_EQ(chunk.value("address").toString(), "127.0.0.1");
        EXPECT_EQ(chunk.value("port").toInt(), port);
        EXPECT_GT(chunk.value("bytes").toInteger(), 0);
    }
    EXPECT_EQ(byteSum(chunks), replyBytes);
    const QJsonObject summary = tab.page->resultSummary();
    EXPECT_EQ(summary.value("bytes_received").toInteger(), replyBytes);
    EXPECT_EQ(summary.value("chunks").toInteger(), qint64(chunks.size()));
    EXPECT_TRUE(tab.of("error").empty());
}

} // namespace

// Both services run under xinetd. Daytime gives a text that already has CR LF, the quote one with
// bare LF, so the pair shows that the text follows the display while the byte counts follow the
// wire.
TEST(ServiceRecords, DaytimeAndQuoteChunksAreTheReplyAsShown)
{
    if (!XinetdServer::available())
        GTEST_SKIP() << "xinetd is not installed";
    QTemporaryDir dir;
    // LF line ends, which the pane shows as CR LF: the chunks' bytes stay those sent.
    const QByteArray quote = "Quote of the day.\nA second line.\n";
    QFile file(dir.filePath("quote.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(quote);
    // Closing flushes Qt's buffer, so `cat` finds the whole quote when the server starts it.
    file.close();
    XinetdServer daytimeServer, quoteServer;
    QString error;
    ASSERT_TRUE(daytimeServer.start({"daytime-stream"}, &error)) << error.toStdString();
    const quint16 quotePort = unusedLoopbackPort();
    ASSERT_TRUE(
        quoteServer.startPrograms({{"qotd", "127.0.0.1", quotePort, "/bin/cat", file.fileName()}}, &error))
        << error.toStdString();

    RecordedPage<CDaytime> daytime;
    daytime.page->setServicePort(daytimeServer.port("daytime-stream"));
    ASSERT_TRUE(daytime.run("127.0.0.1"));
    // xinetd writes "18 DEC 2026 13:56:43 UTC" and CR LF, shown as it came.
    const QString shown = daytime.page->results().text();
    // The server's text is not known beforehand, so its size comes from what is shown, less header
    // and end marker. This holds because the text is ASCII and ends in CR LF already: the example
    // above is 24 characters and 2 for the line end, so 26 bytes.
    const qint64 daytimeBytes =
        shown.size() - QString("[127.0.0.1]\r\n\r\n\r\n[End of daytime message]").size();
    expectChunksAreTheReply(daytime, "[127.0.0.1]\r\n\r\n", "\r\n[End of daytime message]",
                            daytimeServer.port("daytime-stream"), daytimeBytes);

    RecordedPage<CQuote> quoteTab;
    quoteTab.page->setServicePort(quotePort);
    ASSERT_TRUE(quoteTab.run("127.0.0.1"));
    // The quote is 33 bytes with its two LFs but is shown as 35 characters, so a count taken from
    // the text would fail here.
    expectChunksAreTheReply(quoteTab, "[127.0.0.1]\r\n\r\n", "\r\n[End of quote message]", quotePort,
                            quote.size());
    EXPECT_EQ(joinedText(quoteTab.of("chunk")), "Quote of the day.\r\nA second line.\r\n");
}

TEST(ServiceRecords, FingerChunksOfALongPlanAreTheAnswerAsShown)
{
    if (const QString reason = FingerdLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    FingerdLab lab;
    QString error;
    ASSERT_TRUE(lab.start(&error)) << error.toStdString();
    // `inside` stays in scope to the end of the test, so the page is made, run and checked while
    // the lab is entered.
    const auto inside = lab.enter();
    ASSERT_TRUE(inside->ok());
    RecordedPage<CFingerClient> tab;
    ASSERT_TRUE(tab.run("bob@127.0.0.1"));
    // Bob's plan takes several reads; fingerd's bytes are counted as they came.
    ASSERT_GT(tab.of("chunk").size(), 1u);
    // The byte count passed in is the page's own, so this call proves that chunks and summary
    // agree. The check after it ties the count to something outside the page: the answer must be
    // longer than Bob's plan alone.
    expectChunksAreTheReply(tab, "[bob@127.0.0.1]\r\n\r\n", "\r\n[End of finger server message]", 79,
                            tab.page->resultSummary().value("bytes_received").toInteger());
    EXPECT_GT(byteSum(tab.of("chunk")), FingerdLab::bobPlan().size());
}

// gwhois follows the registry's referral itself; the tab then follows the
// registrar's. Each server the tab asks comes as a record before its chunks.
TEST(ServiceRecords, WhoisServersComeBeforeTheirAnswers)
{
    // Three servers take part, all on port 43, which works because each has a loopback address of
    // its own: gwhois under xinetd at 161, the registry at 162 and the reseller at 163.
    const QString gwhois = QStandardPaths::findExecutable("gwhois");
    if (gwhois.isEmpty())
        GTEST_SKIP() << "needs gwhois (Debian package gwhois)";
    if (!XinetdServer::available())
        GTEST_SKIP() << "needs xinetd";
    QTemporaryDir config;
    QFile pattern(config.filePath("pattern"));
    ASSERT_TRUE(pattern.open(QIODevice::WriteOnly));
    // The lab's pattern file sends names ending in `.test` to the registry at 162, so gwhois asks
    // the scripted server. The registry's answer names 163 as the registrar's server, and that is
    // the referral left for the tab to follow.
    pattern.write("#: version lab\n:none||\n^redirect:\n:whois|127.0.0.162\n\\.test$\n");
    pattern.close();
    using Server = ScriptedTcpServer;
    Server registry, reseller;
    QString error;
    ASSERT_TRUE(registry.start({Server::readLine(), Server::send("Domain Name: example.test\r\n"
                                                                 "Registrar WHOIS Server: 127.0.0.163\r\n")},
                               &error, 43, 0x7F0000A2))
        << error.toStdString();
    ASSERT_TRUE(reseller.start({Server::readLine(), Server::send("Reseller record\nof example.test\n")},
                               &error, 43, 0x7F0000A3))
        << error.toStdString();
    XinetdServer xinetd;
    if (!xinetd.startPrograms({{"whois", "127.0.0.161", 43, gwhois, "-C " + config.path()}}, &error))
        GTEST_SKIP() << "gwhois could not be served: " << error.toStdString();

    RecordedPage<CWhois> tab;
    WhoisSetup setup = WhoisSetup::read(tab.settings);
    setup.whoisHost = "127.0.0.161";
    setup.write(tab.settings);
    // The harness ran `onCreate` when the page was made, before this host was stored. Running it
    // again lets the page take up the settings just written.
    tab.page->onCreate();
    ASSERT_TRUE(tab.run("example.test", 20000));

    const QString results = tab.page->results().text();
    QStringList servers;
    QString answer;
    qsizetype searchFrom = 0;
    // Each server's chunks follow its record: joined, they stand under its header.
    const auto checkAnswer = [&] {
        // The first server record has no answer before it, so there is nothing to check yet.
        if (servers.isEmpty())
            return;
        const QString shown = WhoisProtocol::header("example.test", servers.last(), "") + answer;
        // The search starts where the last answer ended, so the answers must stand in the text in
        // the order of their records. A match further up would not count.
        const qsizetype at = results.indexOf(shown, searchFrom);
        EXPECT_GE(at, 0) << shown.toStdString() << "\nin\n" << results.toStdString();
        searchFrom = at + shown.size();
    };
    for (const QJsonObject& record : tab.sink.results) {
        const QString type = record.value("type").toString();
        if (type == "server") {
            // A new server record means that the previous server's answer is complete, so it is
            // checked before `servers` and `answer` move on.
            checkAnswer();
            EXPECT_EQ(record.value("port").toInt(), 43);
            EXPECT_EQ(record.value("query").toString(), "example.test");
            servers << record.value("server").toString();
            answer.clear();
        } else {
            ASSERT_EQ(type, "chunk");
            ASSERT_FALSE(servers.isEmpty()) << "a chunk before any server";
            EXPECT_EQ(record.value("address").toString(), servers.last());
            answer += record.value("text").toString();
        }
    }
    // No server record follows the last answer, so the loop never checks it; without this call it
    // would go unchecked.
    checkAnswer();
    // The registry at 162 is missing on purpose: gwhois asked it, not the tab, so it gets no
    // record and the summary counts two servers.
    EXPECT_EQ(servers, (QStringList{"127.0.0.161", "127.0.0.163"}));
    EXPECT_TRUE(answer.endsWith("Reseller record\r\nof example.test\r\n")) << answer.toStdString();
    const QJsonObject summary = tab.page->resultSummary();
    EXPECT_EQ(summary.value("servers").toInt(), 2);
    EXPECT_EQ(summary.value("bytes_received").toInteger(), byteSum(tab.of("chunk")));
}

// The service sends without end, so the run is limited to two seconds and its rate lines are
// compared with the rate records one by one.
TEST(ServiceRecords, ChargenRatesAreTheRateLinesOfTheRun)
{
    if (!XinetdServer::available())
        GTEST_SKIP() << "xinetd is not installed";
    XinetdServer xinetd;
    QString error;
    ASSERT_TRUE(xinetd.start({"chargen-stream"}, &error)) << error.toStdString();
    RecordedPage<CChargen> tab;
    tab.page->setServicePort(xinetd.port("chargen-stream"));
    ASSERT_TRUE(startFromCommandLine(*tab.page, {"--seconds", "2", "127.0.0.1"}, &error))
        << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 6000));

    const QString results = tab.page->results().text();
    const QString header = "[Chargen response from Server: 127.0.0.1]\r\n\r\n";
    ASSERT_TRUE(results.startsWith(header));
    QStringList rateLines;
    // The group takes the digits alone, so they can be compared with the records' numbers as text.
    static const QRegularExpression rateLine("\r\n([0-9]+) chars/sec");
    for (const auto& match : rateLine.globalMatch(results))
        rateLines << match.captured(1);
    const Records rates = tab.of("rate");
    ASSERT_EQ(rates.size(), std::size_t(rateLines.size()));
    ASSERT_EQ(rates.size(), 2u);
    for (std::size_t i = 0; i < rates.size(); ++i) {
        EXPECT_EQ(QString::number(rates[i].value("bytes_per_second").toInteger()), rateLines[i]);
        EXPECT_EQ(rates[i].value("seconds").toInteger(), qint64(i + 1));
        // "bytes" is the total since the start, not that of the last second, and the division
        // drops the remainder: 3001 bytes after 2 seconds give a rate of 1500.
        EXPECT_EQ(rates[i].value("bytes").toInteger() / rates[i].value("seconds").toInteger(),
                  rates[i].value("bytes_per_second").toInteger());
    }
    // The characters shown are the chunks' text; the rest was only counted.
    const qsizetype firstRate = results.indexOf(rateLine);
    // The stream's text stands between the header and the first rate line. The chunks must hold
    // just that part, so their byte sum stays below the page's full count.
    EXPECT_EQ(joinedText(tab.of("chunk")), results.mid(header.size(), firstRate - header.size()));
    EXPECT_LT(byteSum(tab.of("chunk")), qint64(tab.page->byteCount()));
    const QJsonObject summary = tab.page->resultSummary();
    EXPECT_EQ(summary.value("bytes_received").toInteger(), qint64(tab.page->byteCount()));
    // The rate is an average over the run, so the summary's must be that of the last line, not a
    // sum or a mean of the two.
    EXPECT_EQ(QString::number(summary.value("bytes_per_second").toInteger()), rateLines.last());
    EXPECT_EQ(summary.value("seconds").toInt(), 2);
    EXPECT_EQ(summary.value("protocol").toString(), "tcp");
}

TEST(ServiceRecords, EachEchoNamesTheBytesItEchoesAndItsRoundTrip)
{
    if (!XinetdServer::available())
        GTEST_SKIP() << "xinetd is not installed";
    XinetdServer xinetd;
    QString error;
    ASSERT_TRUE(xinetd.start({"echo-stream", "echo-dgram"}, &error)) << error.toStdString();
    // Both transports get a new page, so records and text of the first cannot leak into the
    // second.
    for (const bool udp : {false, true}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        RecordedPage<CEcho> tab;
        tab.page->setUdp(udp);
        tab.page->setServicePort(xinetd.port(udp ? "echo-dgram" : "echo-stream"));
        tab.view.texts[tab.hostId()] = "127.0.0.1";
        tab.page->onConnect();
        ASSERT_TRUE(waitUntil([&] { return tab.page->statusText() == "Connected to host."; }));
        // Typed a piece at a time, each piece sent as it comes.
        for (const QString& input : QStringList{"h", "hi", "hi there\n", "hi there\nagain\n"}) {
            // The entry holds the whole input each time, but the page sends just what was added:
            // "h", "i", " there" with its line end, then "again" with its own. Waiting for the
            // echo before typing on keeps the steps apart.
            tab.view.texts[CEcho::kInputId] = input;
            tab.page->onInputChanged();
            const QString shown = QString(input).replace("\n", "\r\n");
            ASSERT_TRUE(waitUntil([&] { return tab.page->results().text() == shown; }))
                << tab.page->results().text().toStdString();
        }
        tab.page->onStopButton();

        const Records echoes = tab.of("echo");
        ASSERT_FALSE(echoes.empty());
        EXPECT_EQ(joinedText(echoes), tab.page->results().text());
        QString sent;
        for (const QJsonObject& echo : echoes) {
            // What came back is what was sent, CR LF and all.
            EXPECT_EQ(echo.value("text").toString(), echo.value("sent_text").toString());
            EXPECT_EQ(echo.value("bytes").toInteger(), echo.value("sent_text").toString().toUtf8().size());
            EXPECT_EQ(echo.value("address").toString(), "127.0.0.1");
            // The default of -1 makes a missing round trip fail the next check instead of passing
            // as 0.
            const qint64 rtt = echo.value("rtt_us").toInteger(-1);
            EXPECT_GE(rtt, 0);
            EXPECT_LT(rtt, 5000000);
            // Milliseconds are cut, not rounded: 1999 microseconds give 1.
            EXPECT_EQ(echo.value("rtt_ms").toInteger(), rtt / 1000);
            sent += echo.value("sent_text").toString();
        }
        // 17 characters in all. Had the page sent the full input at each step, the earlier pieces
        // would be in here several times.
        EXPECT_EQ(sent, "hi there\r\nagain\r\n");
        const QJsonObject summary = tab.page->resultSummary();
        // The length in characters can stand for the byte count because the input is plain ASCII.
        EXPECT_EQ(summary.value("bytes_sent").toInteger(), sent.size());
        EXPECT_EQ(summary.value("bytes_received").toInteger(), sent.size());
    }
}

namespace {

// A Time Sync page on a clock of the test's own, `offsetMs` off the machine's,
// with a setter that answers `setResult`.
struct RecordedTimeSync : RecordedPage<CTimeSync> {
    // Gives the page a clock to read and one to set. The reader adds `offset` to the machine's
    // time, so a negative value puts the page behind. The setter never touches the machine's
    // clock: it notes the time asked for and returns `setResult`. It holds `this`, so the object
    // must stay where it was made.
    explicit RecordedTimeSync(std::int64_t offset)
    {
        page->setClock({[offset] { return SystemClock::nowUtcMs() + offset; },
                        [this](std::int64_t utcMs) {
                            clockSets.append(utcMs);
                            return setResult;
                        }});
    }
    // Starts a query with or without setting the clock and waits for its end. `finished` is not
    // emptied here, so a second query on the same object would return at once; the tests make a
    // new one for each query.
    bool query(int type, bool sync)
    {
        page->setServiceType(type);
        view.texts[CTimeSync::kHostId] = "127.0.0.1";
        sync ? page->onTimeSync() : page->onQueryTime();
        return waitUntil([&] { return !finished.isEmpty(); });
    }
    // The one "time" record, checked against the status line and the results.
    QJsonObject timeShown(const char* protocol, quint16 port) const
    {
        const Records times = of("time");
        EXPECT_EQ(times.size(), 1u);
        // ASSERT cannot be used in a function that returns a value, so a wrong count is reported
        // above and an empty object is returned, which keeps `times[0]` from being read when there
        // is none.
        if (times.size() != 1)
            return {};
        const QJsonObject time = times[0];
        EXPECT_EQ(time.value("protocol").toString(), protocol);
        EXPECT_EQ(time.value("address").toString(), "127.0.0.1");
        EXPECT_EQ(time.value("port").toInt(), port);
        const QDateTime serverTime =
            QDateTime::fromString(time.value("server_time").toString(), Qt::ISODateWithMs);
        EXPECT_TRUE(serverTime.isValid() && time.value("server_time").toString().endsWith('Z'))
            << time.value("server_time").toString().toStdString();
        // The protocol counts seconds from 1900 and Qt from 1970, so the raw value must be the
        // Unix time plus the fixed difference between the two.
        EXPECT_EQ(time.value("time_value").toInteger(),
                  serverTime.toSecsSinceEpoch() + TimeProtocol::kEpochDifference);
        // The status is the last line of the results that is not empty. It must begin with the
        // same server time as the record, in the page's own wording.
        const QString status = results().text().split("\r\n", Qt::SkipEmptyParts).last();
        EXPECT_TRUE(status.startsWith(TimeProtocol::serverClockText(qint32(serverTime.toSecsSinceEpoch()))))
            << status.toStdString();
        // The division cuts towards zero, also below it: -250999 microseconds give -250 ms.
        EXPECT_EQ(time.value("offset_ms").toInteger(), time.value("offset_us").toInteger() / 1000);
        return time;
    }
    const ResultsPane& results() const { return page->results(); }

    // 0 means that the clock was set; an errno value such as EPERM means that it was refused.
    // `clockSets` gets the time in both cases, so it counts attempts, not successes.
    int setResult = 0;
    QList<std::int64_t> clockSets;
};

} // namespace

TEST(ServiceRecords, TheTimeRecordIsTheTimeAndDifferenceShown)
{
    if (!XinetdServer::available())
        GTEST_SKIP() << "xinetd is not installed";
    XinetdServer xinetd;
    QString error;
    ASSERT_TRUE(xinetd.start({"time-stream", "time-dgram"}, &error)) << error.toStdString();
    const struct {
        int type;
        const char* service;
        const char* protocol;
    } kinds[] = {{CTimeSync::TimeTcp, "time-stream", "tcp"}, {CTimeSync::TimeUdp, "time-dgram", "udp"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.protocol);
        // 65 s behind the server, and a setter that refuses.
        RecordedTimeSync tab(-65000);
        tab.page->setProtocolPort(CTimeSync::ServiceType(kind.type), xinetd.port(kind.service));
        tab.setResult = EPERM;
        ASSERT_TRUE(tab.query(kind.type, true));
        const QJsonObject time = tab.timeShown(kind.protocol, xinetd.port(kind.service));
        const qint64 offsetUs = time.value("offset_us").toInteger();
        EXPECT_EQ(offsetUs % 1000000, 0) << "the Time protocol has whole seconds";
        EXPECT_TRUE(tab.page->statusText().endsWith(TimeProtocol::spanText(offsetUs / 1000000)))
            << tab.page->statusText().toStdString();
        // The server sends whole seconds, so the difference can land a second to either side of
        // 65; the margin of one second allows for that.
        EXPECT_NEAR(double(offsetUs), 65e6, 1e6);
        // A refusal still means that the setter was asked once, and with exactly the time that the
        // record gives.
        ASSERT_EQ(tab.clockSets.size(), 1);
        EXPECT_EQ(QDateTime::fromString(time.value("server_time").toString(), Qt::ISODateWithMs)
                      .toMSecsSinceEpoch(),
                  tab.clockSets[0]);
        // The default is true, so a record without "clock_set" fails here instead of passing as
        // false.
        EXPECT_FALSE(time.value("clock_set").toBool(true));
        // The refusal is the error, with the message box's number and text.
        const Records errors = tab.of("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].value("error_code").toInt(), 184);
        EXPECT_EQ(errors[0].value("error_text").toString(), tab.view.messageBoxes.value(0).text);
        EXPECT_EQ(tab.page->resultSummary().value("protocol").toString(), kind.protocol);
    }
}

// Runs the page against a real chronyd. The checks compare three places that show the same query:
// the record, the status line with its delta, and the SNTP info line.
TEST(ServiceRecords, TheSntpTimeRecordIsTheTimeDifferenceAndServerInfoShown)
{
    if (!ChronyServer::available())
        GTEST_SKIP() << "chronyd is not installed (Debian package chrony)";
    ChronyServer chrony;
    QString error;
    ASSERT_TRUE(chrony.start(true, &error)) << error.toStdString();
    // Two hours and a quarter second ahead: the whole hours come off what is
    // shown, and a zone's half hour adds nothing to it.
    const TimeZoneScope zone(kZoneKolkata);
    RecordedTimeSync tab(7200250);
    tab.page->setProtocolPort(CTimeSync::Sntp, chrony.port());
    ASSERT_TRUE(tab.query(CTimeSync::Sntp, true));
    const QJsonObject time = tab.timeShown("sntp", chrony.port());
    static const QRegularExpression delta(R"(Delta: (-?\d+\.\d{6}) seconds before correction$)");
    const auto match = delta.match(tab.page->statusText());
    ASSERT_TRUE(match.hasMatch()) << tab.page->statusText().toStdString();
    // The status shows seconds with six decimals. Multiplying by a million can miss the whole
    // number by a hair, so it is rounded: -0.250013 gives -250013.
    EXPECT_EQ(time.value("offset_us").toInteger(), qRound64(match.captured(1).toDouble() * 1e6));
    // 7200.25 seconds ahead less two whole hours leaves a quarter second, negative because the
    // page is ahead. The margin of 0.1 s covers the delay of the exchange.
    EXPECT_NEAR(double(time.value("offset_us").toInteger()), -250000, 100000);
    // The SNTP line's values.
    EXPECT_EQ(tab.page->sntpInfoText(),
              QString("SNTP Server Info: Stratum=%1,  NTP version=%2,  Ref Clock ID=%3 (see RFC 1769)")
                  .arg(time.value("stratum").toInt())
                  .arg(time.value("ntp_version").toInt())
                  .arg(time.value("reference_id").toString()));
    // `setResult` is left at 0, so the setter accepts and "clock_set" is true. The time handed to
    // it must match the record to the millisecond.
    ASSERT_EQ(tab.clockSets.size(), 1);
    EXPECT_EQ(
        QDateTime::fromString(time.value("server_time").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch(),
        tab.clockSets[0]);
    EXPECT_TRUE(time.value("clock_set").toBool());
    EXPECT_TRUE(tab.of("error").empty());
}

TEST(ServiceRecords, ARepliedTimeThatMayNotSetTheClockSaysWhyInItsRecords)
{
    // SNTP: no time is taken, so no "time" record; the error is the reason, with
    // the text's number where it has one.
    const struct {
        char first;
        char stratum;
        int code;
        const char* text;
    } sntp[] = {
        {0x24, 0, 0, "The server sent a kiss code: DENY (stratum 0); no time was taken."},
        {char(0xE4), 0, 57527, "SNTP Server is reporting that it is not current synchronized."},
    };
    for (const auto& c : sntp) {
        SCOPED_TRACE(c.text);
        ScriptedDnsServer server;
        QString error;
        const auto answer = [c](const QByteArray& request) {
            QByteArray reply(48, '\0');
            reply[0] = c.first;
            reply[1] = c.stratum;
            reply.replace(12, 4, "DENY");
            // The request's transmit time goes back as the originate time, by which a client tells
            // that a reply belongs to its own request.
            reply.replace(24, 8, request.mid(40, 8));
            reply[40] = char(0xE9); // a transmit time, in 2024
            return std::vector<ScriptedDnsServer::Reply>{{reply}};
        };
        ASSERT_TRUE(server.start(answer, nullptr, &error)) << error.toStdString();
        RecordedTimeSync tab(0);
        tab.page->setProtocolPort(CTimeSync::Sntp, server.port());
        ASSERT_TRUE(tab.query(CTimeSync::Sntp, true));
        EXPECT_TRUE(tab.of("time").empty());
        const Records errors = tab.of("error");
        ASSERT_EQ(errors.size(), 1u);
        // An error code of 0 is expected in the first case, so the default is -1: a missing number
        // must not pass for it.
        EXPECT_EQ(errors[0].value("error_code").toInt(-1), c.code);
        EXPECT_EQ(errors[0].value("error_text").toString(), c.text);
        EXPECT_TRUE(tab.clockSets.isEmpty());
    }

    // RFC 868: the time is shown, its record says why it may not set the clock,
    // and when setting was asked the reason is also the command's error.
    const char* const before1970 =
        "The server's time is before 1970, which cannot be right; the clock is not set from it.";
    for (bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        ScriptedTcpServer server;
        QString error;
        // The length is given because the value holds NUL bytes. 0x80000000 is 2147483648 seconds
        // from 1900, which is 61505152 seconds short of 1970 and so falls in January 1968.
        ASSERT_TRUE(server.start({ScriptedTcpServer::send(QByteArray("\x80\0\0\0", 4))}, &error))
            << error.toStdString();
        RecordedTimeSync tab(0);
        tab.page->setProtocolPort(CTimeSync::TimeTcp, server.port());
        ASSERT_TRUE(tab.query(CTimeSync::TimeTcp, sync));
        const QJsonObject time = tab.timeShown("tcp", server.port());
        EXPECT_EQ(time.value("time_value").toInteger(), 0x80000000LL);
        EXPECT_EQ(time.value("reason").toString(), before1970);
        EXPECT_FALSE(time.value("clock_set").toBool(true));
        const Records errors = tab.of("error");
        // The reason stands in the time record in both rounds. It is an error as well only when
        // setting the clock was asked for, since a plain query got what it wanted.
        ASSERT_EQ(errors.size(), sync ? 1u : 0u);
        if (sync) {
            EXPECT_EQ(errors[0].value("error_code").toInt(-1), 0);
            EXPECT_EQ(errors[0].value("error_text").toString(), before1970);
        }
        EXPECT_TRUE(tab.clockSets.isEmpty());
    }
}

// The error texts a tab shows, each with its number: the sockets error or the
// text's own.
TEST(ServiceRecords, ErrorsShownAreErrorRecordsWithTheirNumbers)
{
    // No server is started on this port, so connecting to it is refused.
    const quint16 nothingThere = unusedLoopbackPort();
    {
        RecordedPage<CDaytime> tab;
        tab.page->setServicePort(nothingThere);
        ASSERT_TRUE(tab.run("127.0.0.1"));
        const Records errors = tab.of("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].value("error_code").toInt(), WSAECONNREFUSED);
        // The text's line breaks, as "\n" only.
        EXPECT_EQ(errors[0].value("error_text").toString(),
                  QString(tab.page->results().text()).replace("\r\n", "\n"));
        EXPECT_EQ(tab.page->results().text(),
                  "Error connecting to host:\r\n" + socketsErrorText(WSAECONNREFUSED));
        EXPECT_EQ(errors[0].value("host").toString(), "127.0.0.1");
        // A failed connection gives the error record and nothing else, no empty chunk beside it.
        EXPECT_EQ(tab.sink.results.size(), 1u);
    }
    {
        RecordedPage<CQuote> tab;
        ASSERT_TRUE(tab.run("  "));
        // The whole list is compared, so a further record or an extra field would fail too. A host
        // of blanks is reported as an empty one.
        EXPECT_EQ(tab.sink.results, (Records{{{"type", "error"},
                                              {"error_code", 57387},
                                              {"error_text", "Host Computer Name is missing."},
                                              {"host", ""}}}));
    }
    {
        ScriptedTcpServer corrupted;
        QString error;
        // Four NUL bytes are a time value of 0. Unlike the early but nonzero time in the test
        // above, it counts as corrupted data: there is an error and no "time" record, although the
        // clock was not to be set.
        ASSERT_TRUE(corrupted.start({ScriptedTcpServer::send(QByteArray(4, '\0'))}, &error))
            << error.toStdString();
        RecordedTimeSync tab(0);
        tab.page->setProtocolPort(CTimeSync::TimeTcp, corrupted.port());
        ASSERT_TRUE(tab.query(CTimeSync::TimeTcp, false));
        EXPECT_EQ(tab.sink.results, (Records{{{"type", "error"},
                                              {"error_code", 177},
                                              {"error_text", tab.page->statusText()},
                                              {"host", "127.0.0.1"}}}));
        EXPECT_EQ(tab.page->statusText(), "Time Server data corrupted.");
    }
}
