// The Get URL page against Debian's nginx and tinyproxy on loopback, and a
// scripted server for what they never send.
#include "services/CGetURL.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/TrustedCa.h"
#include "fixtures/WebLab.h"
#include "fixtures/XinetdServer.h"
#include "services/ServicePageHarness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Drives the Get URL page through a recording harness and compares its shown text, status lines,
// message boxes and files with what known servers sent. Two fixtures start nginx, one of them with
// certificates, and the request log proves what was asked as well as what was shown. Replies that
// need exact bytes, pauses or a broken end come from a scripted server instead. A fetch is started
// with run(), which waits for its end, or with command(), which returns while the fetch may still
// be going. A true run() means only that the fetch ended, so success has to be read from the page.
const char* kPage = "<html><head><title>Lab</title></head>\n"
                    "<body><h1>Hello &amp; welcome</h1>\n"
                    "<p>1 &lt; 2</p><!-- note -->\n"
                    "</body></html>\n";

class CGetURLTest : public ::testing::Test {
protected:
    // Both ways out keep the test body from running: a skip when the lab's programs are absent, a
    // fatal failure when nginx does not start.
    void SetUp() override
    {
        QString reason;
        if (!WebLab::available(&reason))
            GTEST_SKIP() << reason.toStdString();
        // Pages can also be added while nginx runs, as several tests below do, so only what they
        // share is put here.
        lab.addPage("/index.html", kPage);
        ASSERT_TRUE(lab.startNginx(&reason)) << reason.toStdString();
    }

    // Joins the texts of the boxes shown so far with "|" and gives an empty string when there were
    // none. Comparing the result with one plain text therefore also checks that no second box
    // opened.
    QString messageBoxes() const
    {
        QStringList texts;
        for (const auto& box : h.view.messageBoxes)
            texts << box.text;
        return texts.join("|");
    }

    // Declared before the harness and so destroyed after it: the servers outlive the page that
    // talks to them.
    WebLab lab;
    // Built before SetUp() runs, so the page is created while nginx is still down. That does no
    // harm because a page on default settings fetches nothing at creation.
    ServicePageHarness<CGetURL> h;
};
} // namespace

TEST_F(CGetURLTest, ShowsThePlainTextAndSwitchesToTheFullTextWithoutFetching)
{
    ASSERT_TRUE(h.run(lab.url("/index.html")));
    // Each tag or comment becomes two spaces, entities are decoded and LF becomes CR LF. Three
    // tags stand before "Lab", hence six spaces, and two after it, hence four; the comment after
    // "1 < 2" counts like a tag.
    EXPECT_EQ(h.page->resultsText(), "      Lab    \r\n    Hello & welcome  \r\n  1 < 2    \r\n    \r\n");
    EXPECT_EQ(h.statuses().last(), "Ready.");
    EXPECT_TRUE(h.statuses().contains("Formating Text..."));
    EXPECT_TRUE(h.statuses().contains(QString("%1 bytes read.").arg(h.page->byteCount())));

    h.page->setShowHeaders(true);
    EXPECT_TRUE(h.page->resultsText().startsWith("HTTP/1.1 200 OK\r\n"));
    // The full text keeps the markup as it came, tags and entities included; only the line ends
    // are changed.
    EXPECT_TRUE(h.page->resultsText().endsWith(QString(kPage).replace("\n", "\r\n")));
    h.page->setShowHeaders(false);
    EXPECT_TRUE(h.page->resultsText().startsWith("      Lab    \r\n"));
    // The whole log is compared, so a second fetch caused by switching the view would show up as
    // an extra entry. An entry is the request line, a "|" and the Host value.
    EXPECT_EQ(lab.requests(),
              QStringList{QString("GET /index.html HTTP/1.0|127.0.0.1:%1").arg(lab.webPort())});
}

TEST_F(CGetURLTest, ChoosesTheVirtualHostByTheUrlsHost)
{
    ASSERT_TRUE(h.run(QString("http://localhost:%1/").arg(lab.webPort())));
    EXPECT_EQ(h.page->resultsText(), "the localhost site");
    EXPECT_EQ(lab.requests().last(), QString("GET / HTTP/1.0|localhost:%1").arg(lab.webPort()));
    const QStringList statuses = h.statuses();
    // indexOf() gives -1 for a status that never came. Requiring 0 or more here makes the two
    // "greater than" checks below prove presence as well as order.
    const qsizetype lookingUp = statuses.indexOf("Looking up localhost by name.");
    EXPECT_GE(lookingUp, 0);
    EXPECT_GT(statuses.indexOf("Contacting localhost..."), lookingUp);
    EXPECT_GT(statuses.indexOf("Sending request..."), statuses.indexOf("Contacting localhost..."));
}

TEST_F(CGetURLTest, ARedirectNamesTheHostThatWasAskedFor)
{
    h.page->setShowHeaders(true);
    // Redirects are not followed unless asked for, so the 301 itself is the reply shown.
    ASSERT_TRUE(h.run(lab.url("/old")));
    EXPECT_TRUE(h.page->resultsText().startsWith("HTTP/1.1 301 Moved Permanently\r\n"));
    EXPECT_TRUE(
        h.page->resultsText().contains(QString("Location: http://127.0.0.1:%1/new/\r\n").arg(lab.webPort())))
        << h.page->resultsText().toStdString();
}

TEST_F(CGetURLTest, FollowsRedirectsWhenAskedUpToFiveAndStopsLoops)
{
    lab.addPage("/new/index.html", "<p>the new page</p>");
    const QString chain = "/chain/a";
    QStringList chainRequests;
    // Each step of the chain adds an "x" to the path: /chain/a, /chain/ax and so on up to five of
    // them. Six requests are the first page plus the five redirects allowed; the sixth reply is a
    // redirect too and is not followed.
    for (QString path = chain; chainRequests.size() < 6; path += "x")
        chainRequests << path;
    // One row per URL: the paths the server must see in order, and a part of the expected message,
    // empty when no box may open.
    struct Case {
        const char* url;
        bool follow;
        QStringList requested;
        QString message;
        const char* lastStatus; // the status line of the reply shown
    } const cases[] = {
        {"/old", false, {"/old"}, "", "HTTP/1.1 301"},
        // A relative Location, then an absolute one.
        {"/hop", true, {"/hop", "/old", "/new/"}, "", "HTTP/1.1 200"},
        {"/loop", true, {"/loop"}, "leads back to a page already fetched", "HTTP/1.1 307"},
        {"/chain/a", true, chainRequests, "More than 5 redirects", "HTTP/1.1 308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh page for each row keeps boxes, statuses and the redirect setting of one row out
        // of the next.
        ServicePageHarness<CGetURL> page;
        page.page->setFollowRedirects(c.follow);
        // The lab and its log are shared by the rows, so only entries after this point belong to
        // the current one.
        const qsizetype before = lab.requests().size();
        ASSERT_TRUE(page.run(lab.url(c.url), 10000));
        QStringList requested;
        for (const QString& line : lab.requests().mid(before))
            requested << line.section(' ', 1, 1);
        EXPECT_EQ(requested, c.requested);
        QStringList boxes;
        for (const auto& box : page.view.messageBoxes)
            boxes << box.text;
        EXPECT_TRUE(boxes.join("|").contains(c.message)) << boxes.join("|").toStdString();
        // An empty message is contained in every string, so the check above cannot fail for such a
        // row; this one makes sure that no box opened.
        EXPECT_EQ(boxes.isEmpty(), c.message.isEmpty());
        EXPECT_EQ(page.statuses().last(), "Ready.");

        // The full text holds every reply's header block in the order they
        // came, then the last reply whole.
        const QString full = page.page->fullText();
        // Anchored at line starts, the pattern counts status lines only: one for the loop, which
        // is stopped before its second request, three for /hop and six for the chain.
        EXPECT_EQ(full.count(QRegularExpression("^HTTP/1\\.1 ", QRegularExpression::MultilineOption)),
                  c.requested.size());
        const qsizetype last = full.lastIndexOf("HTTP/1.1 ");
        EXPECT_TRUE(full.mid(last).startsWith(c.lastStatus)) << full.toStdString();
        if (QString(c.url) == "/hop") {
            EXPECT_EQ(page.page->plainText(), "  the new page  ");
            // The order of the two replies shows that the relative "old" was resolved against /hop
            // to reach /old, which then answered with its own redirect.
            EXPECT_LT(full.indexOf("HTTP/1.1 302"), full.indexOf("HTTP/1.1 301"));
            EXPECT_TRUE(full.contains("Location: old\r\n"));
        }
    }
}

TEST_F(CGetURLTest, TheRedirectChoiceIsKeptInTheSettings)
{
    EXPECT_FALSE(h.page->followRedirects());
    h.page->setFollowRedirects(true);
    // The first page is still alive here, so the choice must have been stored when it was made and
    // not when the page closes.
    CGetURL again(h.app);
    again.onCreate();
    EXPECT_TRUE(again.followRedirects());
}

TEST_F(CGetURLTest, StopDuringASlowBodyShowsWhatCame)
{
    // command() does not wait for the end, which leaves the fetch running for onStop() to
    // interrupt.
    h.command(lab.url("/slow/index.html"));
    // More than 10000 bytes puts the stop well past the header block, so part of the body is sure
    // to be there.
    ASSERT_TRUE(waitUntil([&] { return h.page->byteCount() > 10000; }, 10000));
    h.page->onStop();
    // Checked with no wait in between: onStop() has to end the fetch before it returns.
    EXPECT_FALSE(h.page->isBusy());
    EXPECT_EQ(h.statuses().last(), "Ready.");
    // The header block is gone and the body's part that came is shown.
    EXPECT_TRUE(h.page->resultsText().startsWith("xxxx"));
    EXPECT_GT(h.page->resultsText().size(), 1000);
    // The whole body is 200 * 1024 = 204800 bytes, the total named in the closing line, so a
    // shorter text shows that the stop came in time.
    EXPECT_LT(h.page->resultsText().size(), 200 * 1024);
    // ...under one line that says it is not the whole page, which fails the command.
    EXPECT_TRUE(QRegularExpression("xxxx\r\nIncomplete page: \\d+ of 204800 bytes came\\.$")
                    .match(h.page->resultsText())
                    .hasMatch())
        << h.page->resultsText().right(80).toStdString();
    // Exactly one end is reported, and as a failure.
    EXPECT_EQ(h.finished, QList<bool>{false});
}

TEST_F(CGetURLTest, FetchesALargeBodyWhole)
{
    QByteArray big;
    const QByteArray line = "<p>line of a large page</p>\n";
    // The line is 28 bytes long, so the loop stops after 1785715 lines at 50000020 bytes. The body
    // is whole lines only, which makes the division below exact.
    while (big.size() < 50 * 1000 * 1000)
        big += line;
    lab.addPage("/big.html", big);
    ASSERT_TRUE(h.run(lab.url("/big.html"), 60000));
    // The byte count takes in the header block too, so it must exceed the body's size.
    EXPECT_GT(h.page->byteCount(), big.size());
    EXPECT_EQ(h.page->resultsText().count("line of a large page"), big.size() / line.size());
    EXPECT_TRUE(messageBoxes().isEmpty());
}

TEST_F(CGetURLTest, AReplyPastTheCapIsCutFormattedAndReported)
{
    lab.addPage("/long.txt", QByteArray(300 * 1000, 'y'));
    // The cap is set below the body's 300000 bytes so that the reply is sure to pass it.
    h.page->setMaxRawBytes(100 * 1000);
    ASSERT_TRUE(h.run(lab.url("/long.txt"), 10000));
    EXPECT_EQ(messageBoxes(), "Memory Exception receiving data");
    // The cap covers header and body together, so the body keeps 100000 minus the header's length:
    // a 250-byte header would leave 99750. That length is where the first "yyy" stands in the full
    // text; a single "y" would already match inside a name like Content-Type.
    EXPECT_EQ(h.page->resultsText().count('y'), 100 * 1000 - h.page->fullText().indexOf("yyy"));
    EXPECT_EQ(h.statuses().last(), "Ready.");
}

TEST_F(CGetURLTest, ThroughTinyproxyTheRequestCarriesTheAbsoluteUrl)
{
    QString reason;
    ASSERT_TRUE(lab.startProxy(&reason)) << reason.toStdString();
    // The port after the proxy host wins over the stored proxy port.
    h.page->applySetup(1, QString("127.0.0.1:%1").arg(lab.proxyPort()), 1);
    ASSERT_TRUE(h.run(lab.url("/index.html"), 10000));
    EXPECT_TRUE(h.page->resultsText().startsWith("      Lab    \r\n")) << h.page->resultsText().toStdString();
    // The log is the web server's, so it shows the request as the proxy passed it on, with a path
    // in place of the absolute URL.
    EXPECT_EQ(lab.requests().last(), QString("GET /index.html HTTP/1.0|127.0.0.1:%1").arg(lab.webPort()));

    // A server that is not there: the proxy's own page is the text.
    ASSERT_TRUE(h.run(QString("http://127.0.0.1:%1/").arg(unusedLoopbackPort()), 15000));
    h.page->setShowHeaders(true);
    EXPECT_TRUE(h.page->resultsText().startsWith("HTTP/1.0 500 Unable to connect"))
        << h.page->resultsText().toStdString();
}

TEST(CGetURLPythonTest, ReadsAnHttp10ServerToItsClose)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    // Declared before the process, so the directory is removed only after the server object is
    // gone.
    QTemporaryDir www;
    QFile page(www.filePath("p.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<h1>From python</h1>\n");
    // Closing flushes the page to disk before the server can be asked for it.
    page.close();
    const quint16 port = unusedLoopbackPort();
    QProcess server;
    endWithThisProgram(server);
    server.start(python, {"-m", "http.server", QString::number(port), "--bind", "127.0.0.1", "--directory",
                          www.path()});
    ServicePageHarness<CGetURL> h;
    h.page->setShowHeaders(true);
    // Ready once it answers; each try is a fetch of its own.
    ASSERT_TRUE(waitUntil(
        [&] {
            // run() is also true for a refused connection while python is still starting, so a
            // reply must have come as well before the wait may end.
            return h.run(QString("http://127.0.0.1:%1/p.html").arg(port)) && !h.page->fullText().isEmpty();
        },
        10000));
    EXPECT_TRUE(h.page->resultsText().startsWith("HTTP/1.0 200 OK\r\n"));
    EXPECT_TRUE(h.page->resultsText().endsWith("\r\n\r\n<h1>From python</h1>\r\n"));
    h.page->setShowHeaders(false);
    EXPECT_EQ(h.page->resultsText(), "  From python  \r\n");
    server.kill();
    // Waits for the killed process to be gone, so that the QProcess is not destroyed while it
    // still runs.
    server.waitForFinished(3000);
}

TEST(CGetURLScriptedTest, DecodesAChunkedReply)
{
    ScriptedTcpServer server;
    QString error;
    // Each chunk holds four bytes, "<b>a" and "</b>", and the zero size ends the body. Sizes left
    // in the text would show as extra digits in the result.
    ASSERT_TRUE(server.start({ScriptedTcpServer::readLine(),
                              ScriptedTcpServer::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                      "4\r\n<b>a\r\n4\r\n</b>\r\n0\r\n\r\n")},
                             &error))
        << error.toStdString();
    ServicePageHarness<CGetURL> h;
    ASSERT_TRUE(h.run(QString("http://127.0.0.1:%1/").arg(server.port())));
    EXPECT_EQ(h.page->resultsText(), "  a  ");
}

TEST(CGetURLScriptedTest, SavesAChunkedBodyAsItComesWhereverThePiecesSplit)
{
    // Pieces split in the header block's last CR LF, in a size line and in the
    // CR LF after a chunk's data; the data holds NUL, CR LF and a fake size line.
    // The server reads only the request line, so its close is a reset: the
    // body is whole all the same, and saved.
    const QByteArray data = QByteArray("a\0b\r\n0\r\n\r\nc", 12);
    ScriptedTcpServer server;
    QString error;
    // The pauses make the pieces arrive apart. The second size line carries an extension, ";x=y",
    // which must be skipped without spoiling the size 3.
    ASSERT_TRUE(server.start({ScriptedTcpServer::readLine(),
                              ScriptedTcpServer::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r"),
                              ScriptedTcpServer::pause(50), ScriptedTcpServer::send("\n"),
                              ScriptedTcpServer::pause(50), ScriptedTcpServer::send("c\r\n" + data + "\r"),
                              ScriptedTcpServer::pause(50), ScriptedTcpServer::send("\n3;x=y\r\n"),
                              ScriptedTcpServer::pause(50), ScriptedTcpServer::send("end\r\n0\r\n\r\n")},
                             &error))
        << error.toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath("saved.bin");
    ServicePageHarness<CGetURL> h;
    h.page->setOutputFile(file);
    ASSERT_TRUE(h.run(QString("http://127.0.0.1:%1/").arg(server.port())));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The 12 bytes of the first chunk and the 3 of the second, with no framing between them.
    EXPECT_EQ(saved.readAll(), data + "end");
    EXPECT_FALSE(h.page->resultsText().contains("end")) << "a saved body is not shown as well";
}

TEST(CGetURLScriptedTest, ASavedReplyCutShortLeavesTheOldFileAsItWas)
{
    // The two ways a reply can stop short; the rest of the script is the same for both.
    struct Case {
        const char* name;
        ScriptedTcpServer::Step end;
    };
    const Case cases[] = {
        {"reset", ScriptedTcpServer::reset()},
        {"silent until the receive timer ends it", ScriptedTcpServer::hold()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTcpServer server;
        QString error;
        // A third of the announced length is sent. The pause before the end gives the page time to
        // read it, since a reset can discard data that was received but not yet read.
        ASSERT_TRUE(
            server.start({ScriptedTcpServer::readLine(),
                          ScriptedTcpServer::send("HTTP/1.0 200 OK\r\nContent-Length: 900000\r\n\r\n" +
                                                  QByteArray(300000, 'n')),
                          ScriptedTcpServer::pause(100), c.end},
                         &error))
            << error.toStdString();
        QTemporaryDir dir;
        const QString file = dir.filePath("saved.bin");
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old contents");
        old.close();
        ServicePageHarness<CGetURL> h;
        h.page->setOutputFile(file);
        // Ends the silent row, where the server keeps the connection open and sends nothing more.
        h.page->setReceiveTimeout(300);
        ASSERT_TRUE(h.run(QString("http://127.0.0.1:%1/").arg(server.port())));
        // The header block is 43 bytes: 17 for the status line, 24 for Content-Length and 2 for
        // the empty line. The count proves that a good part of the body had come before the file
        // was left alone.
        EXPECT_EQ(h.page->byteCount(), 300000 + 43);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "the old contents");
        // Hidden files are listed too, so a temporary file with a leading dot would also be found.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.bin"})
            << "nothing is left beside it";
    }
}

TEST_F(CGetURLTest, RefusedUrlsAskNothingAndRecordNothing)
{
    // An upper-case scheme, a user name with password, port 0 and an empty entry are each turned
    // down.
    const QStringList urls = {"HTTP://127.0.0.1/", "http://user:pw@127.0.0.1/", "http://127.0.0.1:0/", ""};
    for (const QString& url : urls) {
        h.command(url);
        // A refusal happens inside the command itself, so the page must be idle at once without
        // waiting.
        EXPECT_FALSE(h.page->isBusy()) << url.toStdString();
    }
    // One box for each URL, no more and no fewer.
    EXPECT_EQ(h.view.messageBoxes.size(), urls.size());
    EXPECT_EQ(h.view.messageBoxes.first().text, "Please, http address required:\n\nhttp://...");
    EXPECT_EQ(h.view.messageBoxes.first().caption, "Get URL");
    EXPECT_TRUE(h.page->hostHistory().entries().isEmpty());
    EXPECT_TRUE(lab.requests().isEmpty());
}

TEST(CGetURLCreationTest, AFirstStartFetchesNothingAndWritesTheDefaultUrlsBack)
{
    ServicePageHarness<CGetURL> h;
    EXPECT_FALSE(h.page->isBusy());
    // Runs what creation may have queued, so that a fetch started a moment later would be caught
    // by the second check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.page->isBusy());
    EXPECT_EQ(h.view.texts.value(h.hostId()), CGetURL::kDefaultNewsUrl);
    // The fallback is empty, so the default URL can only come from a value that was really stored.
    EXPECT_EQ(h.settings.readText("GetURLSetup", "WhatsNewURL", ""), CGetURL::kDefaultNewsUrl);
    EXPECT_EQ(h.settings.readText("GetURLSetup", "FAQURL", ""), CGetURL::kDefaultFaqUrl);
}

TEST_F(CGetURLTest, ANewsUrlOfTheUsersOwnIsFetchedAtCreationAndByWhatsNew)
{
    // Serves only as the owner of the settings and the application object; its own page was
    // created before the URLs below were written.
    ServicePageHarness<CGetURL> first;
    first.settings.writeText("GetURLSetup", "WhatsNewURL", lab.url("/index.html"));
    first.settings.writeText("GetURLSetup", "FAQURL", lab.url("/old"));
    // A second page on the same settings, as at the next start.
    CGetURL page(first.app);
    RecordingView view;
    // The view has to be attached before onCreate(), which already shows the URL and starts the
    // fetch.
    page.attachView(&view);
    page.onCreate();
    // Both conditions are needed: the log entry shows that the fetch reached the server, and the
    // idle page that its reply is complete.
    ASSERT_TRUE(waitUntil([&] { return lab.requests().size() == 1 && !page.isBusy(); }));
    EXPECT_TRUE(page.resultsText().contains("Hello & welcome"));
    page.onFaq();
    ASSERT_TRUE(waitUntil([&] { return lab.requests().size() == 2 && !page.isBusy(); }));
    EXPECT_EQ(view.texts.value(CGetURL::kData.hostControlId), lab.url("/old"));
    // The FAQ URL is a redirect that is not followed, so the text is that of the server's own 301
    // page.
    EXPECT_TRUE(page.resultsText().contains("301 Moved Permanently"));
    // No "lastQuery": the entry starts with the news page.
    EXPECT_EQ(first.settings.readText("GetURLSetup", "lastQuery", "none"), "none");
}

TEST(CGetURLSetupTest, ChecksThePortAndAProxyHostWithItsOwnPort)
{
    struct Case {
        int accessType;
        QString host;
        QString port;
        QString refusal;
    };
    // The port field accepts 0, while a port written after the proxy host must be at least 1, as
    // the last row shows. The field is checked even with access type 0, where the host may be
    // empty.
    const QString range = "Please enter an integer between 0 and 65535.";
    const Case cases[] = {
        {0, "", "80", ""},
        {0, "", "0", ""},
        {1, "proxy", "65535", ""},
        {1, "proxy:8888", "80", ""},
        {0, "", "65536", range},
        {0, "", "-1", range},
        {0, "", "x", range},
        {1, "", "80", "The host name is missing."},
        {1, "proxy:0", "80", "The port \"0\" is not a number from 1 to 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.host + " " + c.port).toStdString());
        // An empty refusal means that the setup is accepted.
        EXPECT_EQ(CGetURL::checkSetup(c.accessType, c.host, c.port), c.refusal);
    }
}

namespace {
class CGetURLTlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        if (!WebLab::available(&reason))
            GTEST_SKIP() << reason.toStdString();
        lab.addPage("/index.html", kPage);
        // Comes before the start because nginx loads its certificate files when it starts.
        ASSERT_TRUE(lab.makeCertificates(&reason)) << reason.toStdString();
        ASSERT_TRUE(lab.startNginx(&reason)) << reason.toStdString();
    }

    WebLab lab;
    ServicePageHarness<CGetURL> h;
};
} // namespace

TEST_F(CGetURLTlsTest, FetchesAnHttpsPageWhoseCertificateChecksOut)
{
    // Put in place before the fetch: without the lab's CA the same URL ends in the issuer error of
    // the next test.
    TrustedCa ca(lab.caFile());
    ASSERT_TRUE(h.run(QString("https://127.0.0.1:%1/index.html").arg(lab.tlsPort()), 10000));
    EXPECT_EQ(h.page->resultsText(), "      Lab    \r\n    Hello & welcome  \r\n  1 < 2    \r\n    \r\n");
    EXPECT_EQ(h.statuses().last(), "Ready.");
}

TEST_F(CGetURLTlsTest, AFailedVerificationIsShownAndNothingIsAsked)
{
    struct Case {
        const char* name;
        QString ca;
        QString url;
        QString error;
    };
    // Each row breaks one thing. The first has the right host but no usable CA, the second the
    // right CA but a host name the certificate does not cover.
    const Case cases[] = {
        {"unknown CA", "/nonexistent.pem", QString("https://127.0.0.1:%1/index.html").arg(lab.tlsPort()),
         "TLS error: unable to get local issuer certificate"},
        {"wrong name", lab.caFile(), QString("https://localhost:%1/index.html").arg(lab.tlsPort()),
         "TLS error: hostname mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrustedCa ca(c.ca);
        ASSERT_TRUE(h.run(c.url, 10000));
        EXPECT_EQ(h.page->resultsText(), c.error);
        EXPECT_EQ(h.statuses().last(), "Ready.");
    }
    // Verification fails during the handshake, before a request could be sent, so the server logs
    // nothing for either row.
    EXPECT_TRUE(lab.requests().isEmpty());
}

TEST_F(CGetURLTlsTest, ThroughTinyproxyAnHttpsPageGoesInATunnel)
{
    QString reason;
    ASSERT_TRUE(lab.startProxy(&reason)) << reason.toStdString();
    TrustedCa ca(lab.caFile());
    // This host text has no port of its own, so the stored proxy port is the one used.
    h.page->applySetup(1, "127.0.0.1", lab.proxyPort());
    ASSERT_TRUE(h.run(QString("https://127.0.0.1:%1/index.html").arg(lab.tlsPort()), 10000));
    EXPECT_TRUE(h.page->resultsText().startsWith("      Lab    \r\n")) << h.page->resultsText().toStdString();
    // Inside the tunnel the server gets the request in its own form.
    EXPECT_EQ(lab.requests().last(), QString("GET /index.html HTTP/1.0|127.0.0.1:%1").arg(lab.tlsPort()));

    // A port the proxy refuses to tunnel to: its answer is the reply.
    h.page->setShowHeaders(true);
    // The plain web port is not one the proxy tunnels to. The proxy answers the tunnel request
    // itself, before TLS starts, so its 403 arrives as plain HTTP and can be shown.
    ASSERT_TRUE(h.run(QString("https://127.0.0.1:%1/").arg(lab.webPort()), 10000));
    EXPECT_TRUE(h.page->resultsText().startsWith("HTTP/1.0 403")) << h.page->resultsText().toStdString();
}
