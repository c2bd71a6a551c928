// The Daytime tab against Debian's xinetd daytime service, and what both tabs
// show before their first command.
#include "services/CDaytime.h"
#include "services/CQuote.h"
#include "services/ServicePageHarness.h"

#include "fixtures/XinetdServer.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(DaytimeTabTest, ShowsTheDaytimeOfARealServer)
{
    // Declared before the tab, so the service outlives the page that talks to it.
    XinetdServer xinetd;
    QString error;
    if (!XinetdServer::available())
        GTEST_SKIP() << "xinetd is not installed";
    // A missing xinetd skips the test, but one that is installed and does not start fails it.
    ASSERT_TRUE(xinetd.start({"daytime-stream"}, &error)) << error.toStdString();

    ServicePageHarness<CDaytime> tab;
    // The tab would ask port 13 by default; here it has to use the port on which this xinetd
    // serves.
    tab.page->setServicePort(xinetd.port("daytime-stream"));
    ASSERT_TRUE(tab.run("127.0.0.1"));
    // xinetd writes for example "18 DEC 2026 13:56:43 UTC" and a line end.
    static const QRegularExpression expected(
        R"(^\[127\.0\.0\.1\]\r\n\r\n\d{1,2} [A-Z]{3} \d{4} \d\d:\d\d:\d\d \S+\r\n\r\n\[End of daytime message\]$)");
    // The pattern is anchored at both ends, so nothing may stand before the header, after the end
    // mark or between the parts.
    EXPECT_TRUE(expected.match(tab.page->results().text()).hasMatch())
        << tab.page->results().text().toStdString();
    EXPECT_EQ(tab.finished, (QList<bool>{true}));
    EXPECT_EQ(tab.page->statusText(), "Ready.");
    EXPECT_EQ(tab.settings.readText("DaytimeSetup", "lastQuery", ""), "127.0.0.1");
    // Opened without text mode, so the CR LF in the file is compared as it was written.
    QFile history(tab.app.dataFilePath("daytime.dat"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll(), "127.0.0.1\r\n");
}

TEST(DaytimeTabTest, EachTabStartsWithItsDescriptionAndLastQuery)
{
    {
        // The block ends this harness before the one for the quote tab is built.
        ServicePageHarness<CDaytime> daytime;
        EXPECT_EQ(daytime.page->results().text(), "Retrieves the daytime at a host per RFC 867.");
        EXPECT_EQ(daytime.page->hostText(), "localhost");
        EXPECT_EQ(daytime.view.texts.value(daytime.hostId()), "localhost");
        EXPECT_EQ(daytime.page->statusText(), "Ready.");
        EXPECT_EQ(daytime.page->servicePort(), 13);
        // Takes the last two parts of the path, so the directory of the installation does not
        // matter.
        EXPECT_EQ(daytime.page->helpUrl().path().section('/', -2), "activehelp/daytimehelp.html");
    }
    ServicePageHarness<CQuote> quote;
    EXPECT_EQ(quote.page->results().text(), "Retrieves the quote of the day from a host per RFC 865.");
    EXPECT_EQ(quote.page->servicePort(), 17);
    EXPECT_EQ(quote.page->helpUrl().path().section('/', -2), "activehelp/quotehelp.html");

    // A later page reads the last query back, and the history file into its list.
    ASSERT_TRUE(quote.run("0.0.0.0"));
    // Shares the application object with the first page but none of its members, so the query it
    // shows must come from what was stored.
    CQuote again(quote.app);
    again.attachView(&quote.view);
    again.onCreate();
    EXPECT_EQ(again.hostText(), "0.0.0.0");
    EXPECT_EQ(again.hostHistory().entries(), QStringList{"0.0.0.0"});
}
