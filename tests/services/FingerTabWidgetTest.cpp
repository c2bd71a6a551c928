// The Finger tab's widget and its Setup dialog, offscreen, over a real page.
#include "ui/TabFactory.h"
#include "ui/services/FingerTabWidget.h"
#include "services/CFingerClient.h"
#include "ui/ResultsPaneWidget.h"
#include "ui/services/CFingerSetupDialog.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QCheckBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives a Finger tab and its dialog as a user would and reads the effect from the page, the
// settings and the files in a temporary directory. The constructor attaches the widget before
// onCreate, so the page has its view from that call on. The request goes to a scripted server on
// loopback whose port is set on the page first. Opening Setup is done when the click returns,
// while closing it and finishing a request take turns of the event loop and are awaited.
class FingerTabWidgetTest : public ::testing::Test {
protected:
    FingerTabWidgetTest()
    {
        tab = TabFactory::makeTab<FingerTabWidget>(std::make_unique<CFingerClient>(app));
        page = static_cast<CFingerClient*>(tab.page.get());
        widget = static_cast<FingerTabWidget*>(tab.widget.get());
        page->attachView(widget);
        page->onCreate();
        widget->resize(640, 300);
        widget->show();
    }
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(widget->control(id)); }
    QString proxyLabel() const { return widget->controlText(CFingerClient::kProxyLabelId); }
    // The click must return with the dialog open, not run a modal loop, or the test would hang
    // here. Gives null if no dialog opened.
    CFingerSetupDialog* openSetup()
    {
        button(CFingerClient::kSetupId)->click();
        return widget->setupDialog();
    }
    // OK may be refused, and the dialog then stays; once it is accepted, fetch the next dialog
    // with openSetup() instead of reusing this pointer.
    static void pressOk(CFingerSetupDialog* dialog) { dialog->accept(); }

    // Built in this order and destroyed in reverse, so tab goes before the app and settings its
    // page was given.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    TabFactory::Tab tab;
    CFingerClient* page = nullptr;
    FingerTabWidget* widget = nullptr;
};

} // namespace

TEST_F(FingerTabWidgetTest, ShowsTheFingerControlsAndHandsThemToThePage)
{
    EXPECT_EQ(button(1009)->text(), "Finger");
    EXPECT_EQ(button(1009)->toolTip(), "Initiate a Finger request to a networked computer.");
    EXPECT_EQ(button(CFingerClient::kSetupId)->text(), "Setup...");
    EXPECT_EQ(button(CFingerClient::kSetupId)->toolTip(), "This function's setup.");
    EXPECT_EQ(widget->verboseBox()->text(), "Make Verbose Format Request");
    EXPECT_EQ(widget->verboseBox()->toolTip(), "Request Verbose Format results, if available.");
    EXPECT_EQ(widget->hostEntry()->currentText(), "root@localhost");
    EXPECT_EQ(widget->resultsPane()->toPlainText(), "");

    // The box starts unticked over fresh settings, so the two clicks give true, then false.
    widget->verboseBox()->click();
    EXPECT_TRUE(page->verbose());
    widget->verboseBox()->click();
    EXPECT_FALSE(page->verbose());
}

TEST_F(FingerTabWidgetTest, TabStopsAreEightCharactersApartInAnyFont)
{
    ResultsPaneWidget* pane = widget->resultsPane();
    // Two sizes, since a fixed distance could not fit both widths.
    for (const QFont& font : {QFont("Monospace", 10), QFont("Monospace", 22)}) {
        pane->setPaneFont(font);
        EXPECT_DOUBLE_EQ(pane->tabStopDistance(), 8 * QFontMetricsF(pane->font()).averageCharWidth());
    }
}

TEST_F(FingerTabWidgetTest, ALongAnswerIsShownFromItsTop)
{
    QByteArray answer;
    // 10 lines of 24 bytes, 90 of 25 and 300 of 26 make 10290 bytes, so the cut at 6000 leaves
    // 4290 for the second send.
    for (int line = 0; line < 400; ++line)
        answer += "Line " + QByteArray::number(line) + "\tof a long plan.\r\n";
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start({ScriptedTcpServer::readLine(), ScriptedTcpServer::send(answer.left(6000)),
                              ScriptedTcpServer::pause(50), ScriptedTcpServer::send(answer.mid(6000))},
                             &error))
        << error.toStdString();
    page->setServicePort(server.port());
    widget->hostEntry()->setCurrentText("bob@127.0.0.1");
    button(1009)->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    QScrollBar* scroll = widget->resultsPane()->verticalScrollBar();
    // With nothing to scroll, a value of 0 would prove nothing.
    EXPECT_GT(scroll->maximum(), 0) << "the answer is longer than the pane";
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_TRUE(
        widget->resultsPane()->toPlainText().startsWith("[bob@127.0.0.1]\n\nLine 0\tof a long plan.\n"));
    EXPECT_TRUE(widget->resultsPane()->toPlainText().endsWith("[End of finger server message]"));
}

TEST_F(FingerTabWidgetTest, SetupRefusesAMissingProxyAndKeepsWhatOkAccepts)
{
    CFingerSetupDialog* dialog = openSetup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Finger Setup");
    EXPECT_FALSE(dialog->proxyHostEntry()->isEnabled());
    dialog->useProxyBox()->click();
    EXPECT_TRUE(dialog->proxyHostEntry()->isEnabled());

    // Ticked with no host: the message, and the dialog stays.
    dialog->proxyHostEntry()->setEditText("  ");
    pressOk(dialog);
    // The message box is a child of the dialog and is open when accept() returns, so it can be
    // found and closed from here.
    auto* box = dialog->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Whois firewall proxy host name is missing.");
    EXPECT_EQ(box->windowTitle(), "Finger Setup");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->accept();
    EXPECT_TRUE(dialog->isVisible());
    // A refused OK must leave the page as it was.
    EXPECT_FALSE(page->useProxy());

    dialog->proxyHostEntry()->setEditText("127.0.0.9");
    pressOk(dialog);
    ASSERT_TRUE(waitUntil([&] { return widget->setupDialog() == nullptr; }));
    EXPECT_TRUE(page->useProxy());
    EXPECT_EQ(page->proxyHost(), "127.0.0.9");
    EXPECT_EQ(proxyLabel(), "Proxy active");
    QFile history(app.dataFilePath("fingrprx.dat"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    // Just the accepted host is kept, ended by CR LF; the refused blank one is not.
    EXPECT_EQ(history.readAll(), "127.0.0.9\r\n");

    // Cancel changes nothing; the dialog opens on what OK kept.
    dialog = openSetup();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->useProxyBox()->isChecked());
    EXPECT_EQ(dialog->proxyHostEntry()->currentText(), "127.0.0.9");
    EXPECT_EQ(dialog->proxyHostEntry()->count(), 1);
    dialog->useProxyBox()->click();
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return widget->setupDialog() == nullptr; }));
    EXPECT_TRUE(page->useProxy());
    // The default asked for is 0, so 1 can only come from the stored value.
    EXPECT_EQ(settings.readInt("FingerSetup", "UseProxy", 0), 1);
}
