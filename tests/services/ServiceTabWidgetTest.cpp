// The widget of the Daytime and Quote tabs, offscreen, over a real page.
#include "ui/TabFactory.h"
#include "ui/services/ServiceTabWidget.h"
#include "services/CQuote.h"
#include "ui/ActivityIndicator.h"
#include "ui/ResultsPaneWidget.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs a quote page and its widget against a local scripted server, acting as a user would: it
// sets the host, clicks buttons and reads back the pane, status and activity indicator. The
// fixture builds the pair, joins them and shows the widget, so a test starts with a page that is
// ready. A test then starts a server, gives its port to the page and clicks the button with id
// 1062 to begin a request. From there progress depends on the event loop, which the tests turn
// through waitUntil, and the stop button ends the request.
class ServiceTabWidgetTest : public ::testing::Test {
protected:
    ServiceTabWidgetTest()
    {
        tab = TabFactory::makeTab<ServiceTabWidget>(std::make_unique<CQuote>(app));
        page = static_cast<CQuote*>(tab.page.get());
        widget = static_cast<ServiceTabWidget*>(tab.widget.get());
        // The page gets its view before onCreate runs, so the widget is already there for whatever
        // the page shows as it is created.
        page->attachView(widget);
        page->onCreate();
        widget->resize(640, 480);
        widget->show();
    }
    // Gives null when the control is not a QPushButton, and the tests use the result unchecked, so
    // pass button ids here.
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(widget->control(id)); }
    QString status() const { return widget->controlText(page->tabData().statusControlId); }
    bool indicatorRunning() const { return widget->activityIndicator()->isRunning(); }

    // The order of these members matters. They are initialised from top to bottom, so the
    // directory exists before the settings file path is made from it, and the settings before the
    // context that takes them. Destruction runs in reverse, so the tab goes before the context its
    // page was built with. The two raw pointers own nothing: they point into what tab holds.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    TabFactory::Tab tab;
    CQuote* page = nullptr;
    ServiceTabWidget* widget = nullptr;
};

} // namespace

TEST_F(ServiceTabWidgetTest, ShowsThePageAndHandsItTheButtons)
{
    EXPECT_EQ(button(1062)->text(), "Quote");
    EXPECT_EQ(button(1062)->toolTip(), "Request the quote of the day.");
    EXPECT_EQ(button(ServiceSession::kStopControlId)->toolTip(), "Cancel current activity.");
    EXPECT_EQ(widget->control(1291)->toolTip(),
              "Click here to go to web help for this tab using your default web browser.");
    EXPECT_EQ(widget->hostEntry()->currentText(), "localhost");
    EXPECT_EQ(widget->resultsPane()->toPlainText(),
              "Retrieves the quote of the day from a host per RFC 865.");
    EXPECT_EQ(status(), "Ready.");
    EXPECT_FALSE(indicatorRunning());

    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start({ScriptedTcpServer::hold()}, &error)) << error.toStdString();
    page->setServicePort(server.port());
    widget->hostEntry()->setCurrentText("127.0.0.1");
    button(1062)->click();
    // Checked with no wait in between: the click itself must start the indicator and put the host
    // in the list, where the "localhost" shown at first is not an entry.
    EXPECT_TRUE(indicatorRunning());
    EXPECT_EQ(widget->hostEntry()->count(), 1);
    EXPECT_EQ(widget->hostEntry()->itemText(0), "127.0.0.1");
    ASSERT_TRUE(waitUntil([&] { return page->state() == ServiceSession::State::Waiting; }));
    EXPECT_EQ(widget->resultsPane()->toPlainText(), "[127.0.0.1]\n\n");

    button(ServiceSession::kStopControlId)->click();
    EXPECT_FALSE(indicatorRunning());
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(status(), "Ready.");
}

TEST_F(ServiceTabWidgetTest, AnEndlessStreamLeavesTheWindowResponsive)
{
    // One case with line breaks, one without: a single endless line is the
    // hardest for the pane's layout.
    for (const QByteArray& chunk : {QByteArray("0123456789abcdefghijklmnopqrstuvwxyz\r\n").repeated(100),
                                    QByteArray("x").repeated(4000)}) {
        ScriptedTcpServer server;
        QString error;
        ASSERT_TRUE(server.start({ScriptedTcpServer::sendForever(chunk)}, &error)) << error.toStdString();
        page->setServicePort(server.port());
        widget->hostEntry()->setCurrentText("127.0.0.1");
        button(1062)->click();

        // A timer stands for the user: its ticks must keep coming while the data flows.
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // Keeps the worst pause so far. With ticks at 10, 20 and 640 ms the gaps are 10, 10
            // and 620, so longestGap ends at 620 and the limit of 500 fails.
            longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
        });
        ticker.start(10);
        // Megabytes in, the pane still takes each chunk as fast as the first.
        constexpr qsizetype kShown = 4 * 1024 * 1024;
        EXPECT_TRUE(waitUntil([&] { return page->results().text().size() >= kShown; }, 60000));
        ticker.stop();
        EXPECT_EQ(page->state(), ServiceSession::State::Receiving);
        EXPECT_LT(longestGap, 500) << "ms between two ticks";

        button(ServiceSession::kStopControlId)->click();
        EXPECT_FALSE(page->isBusy());
        // Waits for the server to see the disconnect before it is destroyed at the end of this
        // round.
        EXPECT_TRUE(waitUntil([&] { return server.clientWentAway(); }));
    }
}
