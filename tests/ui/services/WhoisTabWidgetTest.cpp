/*
 * Drives the Whois tab's setup and response dialogs over a real page, with no network involved.
 * The dialogs open without blocking, so a test fills in the fields, calls accept() or reject() and
 * looks at the outcome directly. A refusal puts a message box over the dialog and leaves it open;
 * an accepted entry reaches the page's setup or the caller's callback.
 */
#include "ui/services/WhoisTabWidget.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "services/CWhois.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the whole tab for one test. The order of the members matters: the page needs the context
// and the widget needs the page, and destruction runs the other way round.
struct WhoisTab {
    WhoisTab()
    {
        page.attachView(&widget);
        page.onCreate();
    }
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    CWhois page{app};
    WhoisTabWidget widget{page};
};

// Returns the first visible message box below the parent, or null if there is none. Hidden boxes
// are passed over, since one that was already answered may still be a child.
QMessageBox* openBox(QWidget* parent)
{
    for (QMessageBox* box : parent->findChildren<QMessageBox*>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

TEST(WhoisTabWidgetTest, SetupRefusesWhatThePageRefusesAndStaysOpen)
{
    WhoisTab tab;
    tab.page.onSetup();
    CWhoisSetupDialog* dialog = tab.widget.setupDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->serverEntry()->currentText(), "whois.iana.org");
    EXPECT_GT(dialog->serverEntry()->count(), 5); // the shipped servers
    EXPECT_FALSE(dialog->proxyEntry()->isEnabled());
    dialog->useProxyBox()->setChecked(true);
    EXPECT_TRUE(dialog->proxyEntry()->isEnabled());

    // Accepting with the proxy ticked but no name entered is refused, so the dialog must still be
    // visible once the box has been answered.
    dialog->accept(); // the proxy is empty
    QMessageBox* box = openBox(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Whois firewall proxy host name is missing.");
    EXPECT_EQ(box->windowTitle(), "Whois Setup");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->done(QMessageBox::Ok);
    EXPECT_TRUE(dialog->isVisible());

    // The blanks around the name are there to be trimmed: the page's setup must end up with
    // "whois.mine.test".
    dialog->serverEntry()->setCurrentText("  whois.mine.test ");
    dialog->proxyEntry()->setCurrentText("proxy.test");
    dialog->followReferralsBox()->setChecked(false);
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(tab.page.setup().whoisHost, "whois.mine.test");
    EXPECT_TRUE(tab.page.setup().useProxy);
    EXPECT_FALSE(tab.page.setup().followReferrals);
    EXPECT_EQ(tab.widget.controlText(CWhois::kProxyLabelId), "Proxy active");
}

TEST(WhoisTabWidgetTest, TheResponseDialogStaysOpenOnARefusalAndHandsBackTheResponse)
{
    WhoisTab tab;
    // The outer optional tells whether the callback ran at all, the inner one whether there was a
    // response. A cancelled question therefore leaves the outer one set and the inner one empty.
    std::optional<std::optional<QString>> answered;
    // The check returns the message to show for a refused text, or an empty string to accept it.
    tab.widget.runResponseDialog([](const QString& text) { return text == "bad" ? "refused" : ""; },
                                 [&](std::optional<QString> response) { answered = response; });
    CWhoisResponseDialog* dialog = tab.widget.responseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->responseEntry()->maxLength(), 255);
    dialog->responseEntry()->setText("bad");
    dialog->accept();
    ASSERT_NE(openBox(dialog), nullptr);
    EXPECT_EQ(openBox(dialog)->text(), "refused");
    openBox(dialog)->done(QMessageBox::Ok);
    // The callback must not run on a refusal, only when the dialog is finally accepted or
    // cancelled.
    EXPECT_FALSE(answered);
    dialog->responseEntry()->setText("yes");
    dialog->accept();
    ASSERT_TRUE(answered);
    EXPECT_EQ(*answered, QString("yes"));

    // Cancel of a second question answers nothing.
    answered.reset();
    tab.widget.runResponseDialog([](const QString&) { return QString(); },
                                 [&](std::optional<QString> response) { answered = response; });
    tab.widget.responseDialog()->reject();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(*answered);
}
