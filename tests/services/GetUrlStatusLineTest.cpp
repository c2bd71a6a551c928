// What the Get URL status line says while a reply comes and when Stop ends it,
// against a scripted server that sends part of a page and then holds.
#include "fixtures/ScriptedTcpServer.h"
#include "services/CGetURL.h"
#include "services/ServicePageHarness.h"

#include <gtest/gtest.h>

namespace {
using S = ScriptedTcpServer;
} // namespace

TEST(GetUrlStatusLineTest, CountsOnlyBytesReadAndStopCancelsBeforeTheEnding)
{
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start({S::readRequest(), S::send("HTTP/1.0 200 OK\r\n\r\n<p>first part"),
                              S::pause(100), S::send(" and more</p>"), S::hold()},
                             &error))
        << error.toStdString();
    ServicePageHarness<CGetURL> h;
    QStringList changes;
    QObject::connect(h.page.get(), &PageBase::statusTextChanged,
                     [&changes](const QString& text) { changes << text; });
    h.command(QString("http://127.0.0.1:%1/").arg(server.port()));
    const QString allBytes = QString("%1 bytes read.")
                                 .arg(QByteArray("HTTP/1.0 200 OK\r\n\r\n<p>first part").size() +
                                      QByteArray(" and more</p>").size());
    ASSERT_TRUE(waitUntil([&] { return changes.contains(allBytes); }, 5000))
        << changes.join("|").toStdString();
    EXPECT_TRUE(h.page->isBusy());

    // Every count shown is of bytes that came; before them the wait is what shows.
    const QStringList counts = h.statuses().filter(" bytes read.");
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_FALSE(counts.contains("0 bytes read.")) << h.statuses().join("|").toStdString();
    const qsizetype firstCount = h.statuses().indexOf(counts.first());
    ASSERT_GT(firstCount, 0);
    EXPECT_EQ(h.statuses().at(firstCount - 1), "Host contacted. Waiting for reply...");

    changes.clear();
    h.page->onStop();
    EXPECT_EQ(changes, (QStringList{"Attempting cancellation...", "Formating Text...", "Ready."}));
    EXPECT_EQ(h.statuses().last(), "Ready.");
    // What came is still shown.
    EXPECT_TRUE(h.page->resultsText().startsWith("  first part and more  "))
        << h.page->resultsText().toStdString();
    EXPECT_FALSE(h.page->isBusy());
}
