// The Get URL tab's widget and its HTTP Internet Access dialog, offscreen, over a real page.
#include "ui/TabFactory.h"
#include "ui/services/GetUrlTabWidget.h"
#include "services/CGetURL.h"
#include "ui/services/CGetUrlSetupDialog.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/LoopbackResolver.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Drives the Get URL tab through its real widgets: the tests set text and click buttons, then read
// the outcome from the page, the open dialogs or the settings. The constructor attaches the widget
// as the page's view before `onCreate` and shows it offscreen. Clicks may start work that ends
// later, so the tests run the event loop with `waitUntil` before they check such results. `tab`
// owns both page and widget; the raw pointers stay valid as long as it does.
class GetUrlTabWidgetTest : public ::testing::Test {
protected:
    GetUrlTabWidgetTest()
    {
        app.resolver = loopbackResolver();
        tab = TabFactory::makeTab<GetUrlTabWidget>(std::make_unique<CGetURL>(app));
        page = static_cast<CGetURL*>(tab.page.get());
        widget = static_cast<GetUrlTabWidget*>(tab.widget.get());
        page->attachView(widget);
        page->onCreate();
        widget->resize(640, 300);
        widget->show();
    }
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(widget->control(id)); }

    // Declaration order matters: the settings file lies in `dir`, and `app` is built from both, so
    // they must come first. Destruction runs backwards, so the tab goes before the context it was
    // made with.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    TabFactory::Tab tab;
    CGetURL* page = nullptr;
    GetUrlTabWidget* widget = nullptr;
};
} // namespace

TEST_F(GetUrlTabWidgetTest, TheCheckBoxSwitchesTheViewOfOneFetch)
{
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start(
        {ScriptedTcpServer::readRequest(), ScriptedTcpServer::send("HTTP/1.0 200 OK\r\n\r\n<b>bold</b>")},
        &error))
        << error.toStdString();
    widget->hostEntry()->setEditText(QString("http://127.0.0.1:%1/").arg(server.port()));
    button(CGetURL::kData.commandButtonId)->click();
    // The click returns before the reply is in, so the wait asks for an idle page as well as the
    // text. The two tags turn into two blanks each, which gives "  bold  ".
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy() && page->resultsText() == "  bold  "; }));
    widget->showHeadersBox()->click();
    EXPECT_EQ(page->resultsText(), "HTTP/1.0 200 OK\r\n\r\n<b>bold</b>");
    widget->showHeadersBox()->click();
    EXPECT_EQ(page->resultsText(), "  bold  ");
    // One accepted connection after two switches shows that both views came from the reply already
    // held, without a second fetch.
    EXPECT_EQ(server.acceptedCount(), 1);
}

// The entry keeps what was pasted whole, so the refusal can say it is too long
// instead of a cut address being fetched.
TEST_F(GetUrlTabWidgetTest, AnOverlongUrlIsKeptWholeAndRefusedWithTheMessage)
{
    // 17 characters of scheme and host plus 300 letters make 317, well over the limit of 255.
    const QString url = "http://127.0.0.1/" + QString(300, 'a');
    widget->hostEntry()->setEditText(url);
    EXPECT_EQ(widget->hostEntry()->currentText(), url);
    button(CGetURL::kData.commandButtonId)->click();
    EXPECT_FALSE(page->isBusy());
    QMessageBox* box = nullptr;
    // The box is looked for among the window's children while the event loop runs, and a hidden
    // one does not count.
    ASSERT_TRUE(waitUntil([&] {
        for (QMessageBox* open : widget->window()->findChildren<QMessageBox*>())
            if (open->isVisible())
                box = open;
        return box != nullptr;
    }));
    EXPECT_EQ(box->text(), "Please enter no more than 255 characters.");
    box->accept();
    EXPECT_EQ(widget->hostEntry()->currentText(), url);
}

TEST_F(GetUrlTabWidgetTest, TheSetupDialogKeepsAWrongPortAndStoresWhatItTakes)
{
    button(CGetURL::kSetupId)->click();
    CGetUrlSetupDialog* dialog = widget->setupDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->proxyButton()->isChecked());
    EXPECT_EQ(dialog->proxyPortEntry()->text(), "80");
    EXPECT_FALSE(dialog->followRedirectsBox()->isChecked());

    dialog->proxyButton()->setChecked(true);
    dialog->followRedirectsBox()->setChecked(true);
    dialog->proxyHostEntry()->setText("proxy.test");
    dialog->proxyPortEntry()->setText("70000");
    // 70000 is above 65535, so `accept` must leave the dialog open with a message box as its
    // child. The redirect choice was valid, yet the page must not have it: a refused dialog
    // applies nothing, not even its good fields.
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    auto* box = dialog->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Please enter an integer between 0 and 65535.");
    box->close();
    EXPECT_FALSE(page->followRedirects());

    dialog->proxyPortEntry()->setText("8888");
    dialog->accept();
    // The dialog may go away only once the event loop runs, so its end is waited for. The defaults
    // given to the reads below differ from the expected values, so a key that was never written
    // fails the test.
    EXPECT_TRUE(waitUntil([&] { return widget->setupDialog() == nullptr; }));
    EXPECT_EQ(page->accessType(), 1);
    EXPECT_EQ(settings.readText("GetURLSetup", "ProxyHost", ""), "proxy.test");
    EXPECT_EQ(settings.readInt("GetURLSetup", "ProxyPort", 0), 8888);
    EXPECT_EQ(settings.readInt("GetURLSetup", "AccessType", 0), 1);
    EXPECT_EQ(settings.readInt("GetURLSetup", "FollowRedirects", 0), 1);
}
