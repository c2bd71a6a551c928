// The Name Server Lookup page lists a zone that never ends, from a server on
// port 53 of a network namespace of its own: its results keep at most 64 MiB
// of the records, then one line says so and the transfer stops.
#include "LookupPageFixture.h"

#include "fixtures/CommandLineStart.h"
#include "fixtures/NetnsLab.h"
#include "fixtures/ScriptedDnsServer.h"

namespace {

class ListingBoundPage : public LookupPageFixture {
protected:
    void SetUp() override
    {
        if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(lab.add("dns")) << lab.error().toStdString();
        // The page's sockets, opened as it runs, are the namespace's too.
        inside = lab.enter("dns");
        ASSERT_TRUE(inside && inside->ok());
        page.onCreate();
    }
    void TearDown() override { page.onReset(); }

    NetnsLab lab;
    std::unique_ptr<NetnsLab::Inside> inside;
    ScriptedDnsServer server;
};

} // namespace

TEST_F(ListingBoundPage, EndlessZoneStopsAtWhatTheResultsKeepWithOneLine)
{
    using Reply = ScriptedDnsServer::Reply;
    // The SOA, then messages of 200 long TXT records for as long as the test runs.
    QString error;
    ASSERT_TRUE(server.start(
        nullptr,
        [](const QByteArray& query) {
            QByteArray soa = ScriptedDnsServer::emptyReply(query);
            soa[7] = 1;
            soa +=
                QByteArray::fromHex("c00c000600010000003c001600000000000100000e1000000258000151800000003c");
            QByteArray texts = ScriptedDnsServer::emptyReply(query);
            texts[7] = char(200);
            for (int i = 0; i < 200; ++i)
                texts += QByteArray::fromHex("c00c001000010000003c0100ff") + QByteArray(255, 'x');
            return std::vector<Reply>{{soa}, {texts, false, 120000}};
        },
        &error, 53))
        << error.toStdString();
    page.setCommandLineTool("listdomain");
    ASSERT_TRUE(startFromCommandLine(page, {"--server", "127.0.0.1", "zone.test"}, &error))
        << error.toStdString();
    ASSERT_TRUE(waitIdle(60000));

    const QString& text = page.results().text();
    const QString stopLine = "Listing of zone.test stopped: the results keep at most 64 MiB of records.\r\n";
    ASSERT_TRUE(text.endsWith(stopLine)) << text.right(300).toStdString();
    const qsizetype listingStart = text.indexOf("Listing domain [zone.test]\r\n\r\n");
    ASSERT_GE(listingStart, 0);
    const qsizetype listed = text.size() - stopLine.size() - listingStart - 30;
    EXPECT_LE(listed, ResolverLibrary::kMaxListingChars);
    EXPECT_GT(listed, ResolverLibrary::kMaxListingChars - 1000);
    EXPECT_EQ(status(), CGetHostName::Text::kReady);
    EXPECT_EQ(page.resultSummary()["errors"].toInt(), 1);
    // The pane shows the same, the line included, and nothing comes after it.
    EXPECT_TRUE(pane.paneText.endsWith(QString(stopLine).replace("\r\n", "\n")));
    const qsizetype shown = text.size();
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(page.results().text().size(), shown);
}
