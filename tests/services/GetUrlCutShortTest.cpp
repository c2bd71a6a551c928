// Replies that end before their page does, and replies whose end is their
// close, from scripted servers over plain TCP and TLS: a page cut short is
// never saved over the file, fails the command and says how much came.
#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/TrustedCa.h"
#include "fixtures/WebLab.h"
#include "services/CGetURL.h"
#include "services/GetUrlTexts.h"
#include "services/ServicePageHarness.h"

#include "fixtures/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {
using S = ScriptedTcpServer;
const QByteArray kOld = "the old contents";

struct Case {
    const char* name;
    std::vector<S::Step> reply; // after the request
    QString incomplete;         // the line that says so; empty: the page came whole
    QByteArray page = {};       // the body saved when it came whole
};

// Fetches the case's reply once saving into a file that held kOld and once
// showing it, and checks both ends.
void fetchBothWays(const Case& c, const std::vector<S::Step>& before, const QString& scheme)
{
    SCOPED_TRACE(c.name);
    std::vector<S::Step> script = before;
    script.push_back(S::readRequest());
    script.insert(script.end(), c.reply.begin(), c.reply.end());
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start(script, &error)) << error.toStdString();
    const QString url = QString("%1://127.0.0.1:%2/").arg(scheme).arg(server.port());
    const bool whole = c.incomplete.isEmpty();

    QTemporaryDir dir;
    const QString file = dir.filePath("saved.bin");
    ASSERT_TRUE(writeAll(file, kOld));
    ServicePageHarness<CGetURL> saving;
    saving.page->setOutputFile(file);
    saving.page->setReceiveTimeout(300);
    ASSERT_TRUE(saving.run(url, 10000));
    EXPECT_EQ(saving.finished.last(), whole);
    EXPECT_EQ(contents(file), whole ? c.page : kOld);
    QStringList boxes;
    for (const auto& box : saving.view.messageBoxes)
        boxes << box.text;
    EXPECT_EQ(boxes, whole ? QStringList() : QStringList{c.incomplete + " " + file + " was left as it was."});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.bin"})
        << "nothing is left beside it";

    ServicePageHarness<CGetURL> showing;
    showing.page->setReceiveTimeout(300);
    ASSERT_TRUE(showing.run(url, 10000));
    EXPECT_EQ(showing.finished.last(), whole);
    EXPECT_TRUE(showing.view.messageBoxes.isEmpty());
    // One line under the page, in either view.
    for (const QString& text : {showing.page->plainText(), showing.page->fullText()}) {
        if (whole)
            EXPECT_FALSE(text.contains("Incomplete")) << text.toStdString();
        else
            EXPECT_TRUE(text.endsWith("\r\n" + c.incomplete)) << text.toStdString();
    }
    EXPECT_EQ(showing.page->resultsText(), showing.page->plainText());
}
} // namespace

TEST(GetUrlCutShortTest, APageCutShortFailsAndIsNotSavedOverTheFile)
{
    const Case cases[] = {
        {"the length reached", {S::send("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello")}, "", "hello"},
        {"short of its length",
         {S::send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhello")},
         "Incomplete page: 5 of 100 bytes came."},
        {"silent short of its length until the receive timer",
         {S::send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhello"), S::hold()},
         "Incomplete page: 5 of 100 bytes came."},
        {"chunked without the last chunk",
         {S::send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n")},
         "Incomplete page: 10 bytes came, but not the end of the page."},
        {"a chunk size that is no number",
         {S::send(
             "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n")},
         "Incomplete page: 25 bytes came, but not the end of the page."},
        {"cut inside the header block",
         {S::send("HTTP/1.0 200 OK\r\nContent-")},
         "Incomplete page: the reply ended inside its header block."},
        {"no length: the close ends it",
         {S::send("HTTP/1.0 200 OK\r\n\r\nto the close")},
         "",
         "to the close"},
        {"no length: a reset cuts it",
         {S::send("HTTP/1.0 200 OK\r\n\r\nto the"), S::pause(50), S::reset()},
         "Incomplete page: 6 bytes came, but not the end of the page."},
        {"no header block", {S::send("<p>plain</p>")}, "", "<p>plain</p>"},
    };
    for (const Case& c : cases)
        fetchBothWays(c, {}, "http");
}

TEST(GetUrlCutShortTest, OverTlsOnlyTheLengthOrACloseNotifyEndsThePage)
{
    WebLab lab;
    QString reason;
    if (!lab.makeCertificates(&reason))
        GTEST_SKIP() << reason.toStdString();
    TrustedCa ca(lab.caFile());
    const Case cases[] = {
        {"the length reached, no close_notify",
         {S::send("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello")},
         "",
         "hello"},
        {"short of its length, no close_notify",
         {S::send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhello")},
         "Incomplete page: 5 of 100 bytes came."},
        {"no length, then close_notify",
         {S::send("HTTP/1.0 200 OK\r\n\r\nhello"), S::closeNotify()},
         "",
         "hello"},
        {"no length, no close_notify",
         {S::send("HTTP/1.0 200 OK\r\n\r\nhello")},
         "Incomplete page: 5 bytes came, but not the end of the page."},
        {"a bad record after data",
         {S::send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nhello"), S::pause(50),
          S::sendRaw(QByteArray("\x17\x03\x03\x00\x05junk!", 10)), S::hold()},
         "Incomplete page: 5 of 100 bytes came."},
    };
    for (const Case& c : cases)
        fetchBothWays(c, {S::startTls(lab.certificateFile(), lab.keyFile())}, "https");
}

TEST(GetUrlCutShortTest, ABadRecordIsTheErrorAndEndsTheSessionAtOnce)
{
    WebLab lab;
    QString reason;
    if (!lab.makeCertificates(&reason))
        GTEST_SKIP() << reason.toStdString();
    TrustedCa ca(lab.caFile());
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start({S::startTls(lab.certificateFile(), lab.keyFile()), S::readRequest(),
                              S::send("HTTP/1.0 200 OK\r\n\r\nhello"), S::pause(50),
                              S::sendRaw(QByteArray("\x17\x03\x03\x00\x05junk!", 10)), S::hold()},
                             &error))
        << error.toStdString();
    ServicePageHarness<CGetURL> h;
    // Far longer than the test waits: the bad record itself ends the session.
    h.page->setReceiveTimeout(60000);
    ASSERT_TRUE(h.run(QString("https://127.0.0.1:%1/").arg(server.port()), 5000));
    EXPECT_FALSE(h.finished.last());
    EXPECT_TRUE(h.statuses().filter("TLS error: bad record").size() == 1)
        << h.statuses().join("|").toStdString();
    EXPECT_TRUE(h.page->plainText().startsWith("hello\r\n")) << h.page->plainText().toStdString();
}

TEST(GetUrlCutShortTest, AHeaderBlockWithoutEndIsNotSaved)
{
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start({S::readRequest(), S::send("HTTP/1.0 200 OK\r\n"),
                              S::sendForever("X-Pad: " + QByteArray(1000, 'a') + "\r\n")},
                             &error))
        << error.toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath("saved.bin");
    ASSERT_TRUE(writeAll(file, kOld));
    ServicePageHarness<CGetURL> h;
    h.page->setOutputFile(file);
    ASSERT_TRUE(h.run(QString("http://127.0.0.1:%1/").arg(server.port()), 10000));
    EXPECT_FALSE(h.finished.last());
    EXPECT_EQ(contents(file), kOld);
    ASSERT_EQ(h.view.messageBoxes.size(), 1);
    EXPECT_EQ(
        h.view.messageBoxes.first().text,
        QString("Incomplete page: the reply's header block runs past 65536 bytes. %1 was left as it was.")
            .arg(file));
    // Ended soon after the cap, not by the server.
    EXPECT_LT(h.page->byteCount(), 2 * 1024 * 1024);
}

TEST(GetUrlCutShortTest, ARedirectChainThatEndsOnARedirectFailsAndSavesNothing)
{
    // Every reply sends the client back to where it was.
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(
        server.start({S::readRequest(), S::send("HTTP/1.0 302 Found\r\nLocation: /\r\n\r\nmoved")}, &error))
        << error.toStdString();
    const QString url = QString("http://127.0.0.1:%1/").arg(server.port());
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saving" : "showing");
        QTemporaryDir dir;
        const QString file = dir.filePath("saved.bin");
        ASSERT_TRUE(writeAll(file, kOld));
        ServicePageHarness<CGetURL> h;
        h.page->setFollowRedirects(true);
        if (save)
            h.page->setOutputFile(file);
        ASSERT_TRUE(h.run(url, 10000));
        EXPECT_FALSE(h.finished.last());
        ASSERT_EQ(h.view.messageBoxes.size(), 1);
        EXPECT_EQ(h.view.messageBoxes.first().text,
                  "The redirect to " + url + " leads back to a page already fetched.");
        EXPECT_EQ(contents(file), kOld);
        // The window still shows where the chain pointed.
        EXPECT_EQ(h.page->plainText(), save ? "" : "moved");
    }
}

TEST(GetUrlCutShortTest, AFollowedRedirectSavesOnlyThePageItLeadsTo)
{
    ScriptedTcpServer page;
    ScriptedTcpServer redirect;
    QString error;
    ASSERT_TRUE(page.start({S::readRequest(), S::send("HTTP/1.0 200 OK\r\n\r\nthe page")}, &error))
        << error.toStdString();
    ASSERT_TRUE(redirect.start({S::readRequest(), S::send(QString("HTTP/1.0 301 Moved\r\nLocation: "
                                                                  "http://127.0.0.1:%1/p\r\n\r\nmoved away")
                                                              .arg(page.port())
                                                              .toLatin1())},
                               &error))
        << error.toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath("saved.bin");
    ServicePageHarness<CGetURL> h;
    h.page->setFollowRedirects(true);
    h.page->setOutputFile(file);
    ASSERT_TRUE(h.run(QString("http://127.0.0.1:%1/").arg(redirect.port()), 10000));
    EXPECT_TRUE(h.finished.last());
    EXPECT_EQ(contents(file), "the page");
}

TEST(GetUrlCutShortTest, AFolderOrAFileThatCannotBeWrittenFailsBeforeAnythingIsAsked)
{
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start({S::readRequest(), S::send("HTTP/1.0 200 OK\r\n\r\npage")}, &error))
        << error.toStdString();
    QTemporaryDir dir;
    struct Target {
        QString path;
        QString reason;
    } const targets[] = {
        {dir.path(), "Is a directory"},
        {dir.filePath("missing/saved.bin"), "No such file or directory"},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.path.toStdString());
        ServicePageHarness<CGetURL> h;
        h.page->setOutputFile(t.path);
        h.command(QString("http://127.0.0.1:%1/").arg(server.port()));
        EXPECT_FALSE(h.page->isBusy());
        ASSERT_EQ(h.finished, QList<bool>{false});
        ASSERT_EQ(h.view.messageBoxes.size(), 1);
        EXPECT_EQ(h.view.messageBoxes.first().text, "Could not write " + t.path + ": " + t.reason);
    }
    EXPECT_EQ(server.acceptedCount(), 0);
}
