// The widgets of the Echo and Character Generator tabs, offscreen, over real
// pages: keys typed into the input box go out one by one, the protocol buttons
// reach the page, and Chargen's are locked while a session runs.
#include "services/CChargen.h"
#include "services/CEcho.h"
#include "ui/TabFactory.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/services/ChargenTabWidget.h"
#include "ui/services/EchoServiceTabWidget.h"
#include "ui/services/ProtocolButtons.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/DatagramRecorder.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/XinetdServer.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds one tab with TabFactory around a real page, joins page and widget, and shows the widget,
// so that a test can act as the user and look at the result on both sides. The tests give the page
// the port of a local peer, press buttons or type keys, then compare control states, the status
// text and what the peer received. Connections and data need the event loop, so results that
// depend on them are awaited with waitUntil, while the locking of controls is checked straight
// after a click.
template <class Page, class Widget> struct WidgetTab {
    WidgetTab()
    {
        // The tab owns both objects behind base pointers. The casts below hold because makeTab is
        // given the same Page and Widget types.
        tab = TabFactory::makeTab<Widget>(std::make_unique<Page>(app));
        page = static_cast<Page*>(tab.page.get());
        widget = static_cast<Widget*>(tab.widget.get());
        page->attachView(widget);
        page->onCreate();
        widget->resize(640, 480);
        widget->show();
    }
    // Gives null for a control that is no push button, so pass button ids.
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(widget->control(id)); }
    QString status() const { return widget->controlText(page->tabData().statusControlId); }

    // Members are built in this order and destroyed in reverse: settings needs dir, app needs
    // settings, and tab, whose page was given app, must go before all three.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    TabFactory::Tab tab;
    Page* page = nullptr;
    Widget* widget = nullptr;
};

} // namespace

TEST(EchoTabWidgetTest, KeysTypedIntoTheInputBoxAreSentOneByOne)
{
    WidgetTab<CEcho, EchoServiceTabWidget> t;
    EXPECT_EQ(t.button(1184)->text(), "Connect");
    EXPECT_EQ(t.button(CEcho::kDisconnectId)->text(), "Disconnect");
    EXPECT_EQ(t.button(CEcho::kDisconnectId)->toolTip(), "Disconnect from a remote host's echo service.");
    EXPECT_EQ(t.widget->protocolButtons()->udpButton()->toolTip(), "Use UDP Protocol.");
    EXPECT_FALSE(t.widget->inputBox()->isEnabled());

    DatagramRecorder peer;
    t.page->setServicePort(peer.port());
    t.widget->protocolButtons()->udpButton()->click();
    EXPECT_TRUE(t.page->udp());
    t.widget->hostEntry()->setCurrentText("127.0.0.1");
    t.button(1184)->click();
    ASSERT_TRUE(waitUntil([&] { return t.widget->inputBox()->isEnabled(); }));
    EXPECT_EQ(t.status(), "Connected to host.");

    QTest::keyClicks(t.widget->inputBox(), "hi");
    QTest::keyClick(t.widget->inputBox(), Qt::Key_Return);
    QTest::keyClick(t.widget->inputBox(), Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return peer.datagrams().size() >= 4; }, 2000));
    // Four keys make four datagrams: two letters, Return as CR LF and Backspace as an empty
    // datagram, which the recorder has to count too.
    EXPECT_EQ(peer.datagrams(), (QList<QByteArray>{"h", "i", "\r\n", ""}));

    // The TCP button ends the UDP session.
    t.widget->protocolButtons()->tcpButton()->click();
    EXPECT_FALSE(t.page->isBusy());
    EXPECT_FALSE(t.widget->inputBox()->isEnabled());
}

TEST(ChargenTabWidgetTest, TheProtocolButtonsAreLockedWhileASessionRuns)
{
    WidgetTab<CChargen, ChargenTabWidget> t;
    EXPECT_EQ(t.button(1167)->text(), "Connect");
    EXPECT_EQ(t.button(CChargen::kStopId)->text(), "Stop");
    EXPECT_TRUE(t.widget->resultsPane()->toPlainText().startsWith("Use to determine the approximate speed"));

    DatagramRecorder peer;
    t.page->setServicePort(peer.port());
    t.widget->protocolButtons()->udpButton()->click();
    t.widget->hostEntry()->setCurrentText("127.0.0.1");
    t.button(1167)->click();
    // No wait here: the lock must be in place when the click returns, not when the first datagram
    // has arrived.
    EXPECT_FALSE(t.widget->protocolButtons()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return peer.datagrams().size() == 1; }));
    t.button(CChargen::kStopId)->click();
    EXPECT_TRUE(t.widget->protocolButtons()->isEnabled());
    EXPECT_EQ(t.status(), "Ready.");
}

TEST(ChargenTabWidgetTest, AFastTcpStreamLeavesTheWindowResponsiveAndThePaneStill)
{
    if (!XinetdServer::available())
        GTEST_SKIP() << "xinetd is not installed";
    XinetdServer xinetd;
    QString error;
    ASSERT_TRUE(xinetd.start({"chargen-stream"}, &error)) << error.toStdString();
    WidgetTab<CChargen, ChargenTabWidget> t;
    // No protocol button is pressed, so this runs on the page's initial protocol, TCP.
    t.page->setServicePort(xinetd.port("chargen-stream"));
    t.widget->hostEntry()->setCurrentText("127.0.0.1");
    t.button(1167)->click();

    // A timer stands for the user: its ticks must keep coming while the data flows.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Ticks at 10, 20 and 180 ms give gaps of 10, 10 and 160, so longestGap ends at 160.
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    ticker.start(10);
    static const QRegularExpression rate("^[0-9]+ chars/sec$");
    ASSERT_TRUE(waitUntil([&] { return rate.match(t.status()).hasMatch(); }, 3000));
    // Taken once the rate is showing; the stream must add nothing to the pane after this.
    const QString shown = t.widget->resultsPane()->toPlainText();
    // The condition is never true, so this just runs the event loop for 1200 ms while data and
    // ticks arrive.
    waitUntil([] { return false; }, 1200);
    ticker.stop();
    EXPECT_LT(longestGap, 500) << "ms between two ticks";
    EXPECT_EQ(t.widget->resultsPane()->toPlainText(), shown);
    EXPECT_GT(t.page->byteCount(), 10u * 1024 * 1024) << "megabytes a second over loopback";
    t.button(CChargen::kStopId)->click();
}
