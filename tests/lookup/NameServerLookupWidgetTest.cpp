// The Name Server Lookup tab in the main window, over its real page logic.
#include "ui/lookup/NameServerLookupWidget.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/LoopbackResolver.h"
#include "lookup/CGetHostName.h"
#include "ui/ActivityIndicator.h"
#include "ui/CMainSheet.h"
#include "ui/CStaticLink.h"
#include "ui/RichResultsPaneWidget.h"
#include "ui/TabFactory.h"
#include "ui/lookup/CAdvQueryOptionsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the tab as a user would, with clicks, keys and typed text, inside a shown main window,
// and reads the outcome from the widgets, the page behind them and the settings file. Checks made
// straight after a click see what happened within that click; whatever needs the event loop, such
// as a finished lookup, a message box or a new layout, is awaited with waitUntil().
class NameServerLookupWidgetTest : public ::testing::Test {
protected:
    NameServerLookupWidgetTest()
    {
        // The context is given its resolver before the sheet is built from it.
        app.resolver = loopbackResolver();
        sheet = std::make_unique<CMainSheet>(app, factory);
        sheet->setBeeper([] {});
        sheet->show();
        sheet->activateWindow();
        // Keyboard focus needs an active window, and the window system may take a while to grant
        // it. This is an EXPECT because ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(waitUntil([this] { return sheet->isActiveWindow(); }));
    }
    // The sheet goes first, while the factory, context and settings it was built on still exist.
    ~NameServerLookupWidgetTest() override { sheet.reset(); }

    // The same TabCatalog number picks the page here and the tab in widget(), so pages and tabs
    // must stand in the same order. Neither cast is checked.
    CGetHostName& page() const
    {
        return static_cast<CGetHostName&>(*sheet->page(TabCatalog::NameServerLookup));
    }
    NameServerLookupWidget& widget() const
    {
        return static_cast<NameServerLookupWidget&>(
            *sheet->tabWidget()->widget(TabCatalog::NameServerLookup));
    }
    // The id must be that of a push button, as the cast is not checked. A null control stays null,
    // which lets a test assert on it.
    QPushButton* button(int id) const { return static_cast<QPushButton*>(widget().control(id)); }

    // The order of the members matters: the settings file lies in this folder, the context refers
    // to the store and the factory to the context. Destruction runs the other way.
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    TabFactory factory{app};
    std::unique_ptr<CMainSheet> sheet;
};

} // namespace

TEST_F(NameServerLookupWidgetTest, ShowsItsControlsAllEnabled)
{
    EXPECT_EQ(widget().hostCombo()->currentText(), "localhost");
    EXPECT_EQ(widget().controlText(CGetHostName::Status), "Ready.");
    EXPECT_TRUE(button(CGetHostName::SimpleQuery)->isDefault());
    struct Case {
        int id;
        const char* caption;
        bool enabled;
        const char* toolTip;
    };
    // Stop is enabled too, although nothing is running yet. The blank before "A Q Setup..." is
    // part of the caption.
    const Case cases[] = {
        {CGetHostName::SimpleQuery, "Simple Query", true, CGetHostName::Text::kSimpleQueryTip},
        {CGetHostName::Stop, "Stop", true, CGetHostName::Text::kStopTip},
        {CGetHostName::AdvQuerySetup, " A Q Setup...", true, CGetHostName::Text::kAdvQuerySetupTip},
        {CGetHostName::AdvQuery, "Adv Query", true, CGetHostName::Text::kAdvQueryTip},
        {CGetHostName::ListDomain, "List Domain", true, CGetHostName::Text::kListDomainTip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(button(c.id), nullptr);
        EXPECT_EQ(button(c.id)->text(), c.caption);
        EXPECT_EQ(button(c.id)->isEnabled(), c.enabled);
        EXPECT_EQ(button(c.id)->toolTip(), c.toolTip);
    }
    EXPECT_EQ(widget().helpLink()->linkText(), page().helpUrl().toString());
    EXPECT_TRUE(page().helpUrl().toString().endsWith("/activehelp/nslookuphelp.html"));
}

TEST_F(NameServerLookupWidgetTest, EnterInTheHostEntryRunsSimpleQuery)
{
    widget().hostCombo()->setEditText("255.255.255.255");
    // The host entry takes the focus before the key is sent, as it would have it when a user
    // presses Enter.
    widget().hostCombo()->setFocus();
    QTest::keyClick(widget().hostCombo(), Qt::Key_Return);
    // Read before waitUntil() lets the event loop run, so the lookup is still under way.
    EXPECT_EQ(widget().controlText(CGetHostName::Status), "Getting host by name.");
    EXPECT_TRUE(widget().animation()->isRunning());
    ASSERT_TRUE(waitUntil([this] { return !page().isBusy(); }));
    EXPECT_FALSE(widget().animation()->isRunning());
    // The animation goes back to its first frame and does not halt wherever it was.
    EXPECT_EQ(widget().animation()->frame(), 0);
    EXPECT_EQ(widget().resultsPane()->toPlainText(),
              "[255.255.255.255]\nTranslated Name: 255.255.255.255\nIP Address: 255.255.255.255");
    // The entry joins the drop-down list, which keeps the typed text.
    EXPECT_EQ(widget().hostCombo()->count(), 1);
    EXPECT_EQ(widget().hostCombo()->itemText(0), "255.255.255.255");
    EXPECT_EQ(widget().hostCombo()->currentText(), "255.255.255.255");
}

TEST_F(NameServerLookupWidgetTest, StopButtonCancelsAndBannerFollowsThePage)
{
    widget().hostCombo()->setEditText("255.255.255.255");
    button(CGetHostName::SimpleQuery)->click();
    EXPECT_TRUE(page().isBusy());
    // Nothing is awaited between this click and the checks: Stop must free the page and restore
    // the status at once.
    button(CGetHostName::Stop)->click();
    EXPECT_FALSE(page().isBusy());
    EXPECT_EQ(widget().controlText(CGetHostName::Status), "Ready.");

    EXPECT_TRUE(widget().banner()->isVisible());
    const int shortPane = widget().resultsPane()->height();
    // Changing the setting does nothing to the tab by itself; onActivate() is what applies it
    // here.
    app.showBanner = false;
    page().onActivate();
    EXPECT_FALSE(widget().banner()->isVisible());
    // The pane grows into the banner's place only when the layout is done again, which takes a
    // turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return widget().resultsPane()->height() > shortPane; }));
}

TEST_F(NameServerLookupWidgetTest, SetupDialogRefusesMissingServersThenSetsUpTheChosenOne)
{
    button(CGetHostName::AdvQuerySetup)->click();
    // click() has already returned while the dialog is open, so the dialog does not block and the
    // test can work on it as a child of the tab.
    auto* dialog = widget().findChild<CAdvQueryOptionsDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Advanced Query Options");
    auto* current = static_cast<QComboBox*>(dialog->field(CAdvQueryOptionsDialog::CurrentServerList));
    auto* root = static_cast<QComboBox*>(dialog->field(CAdvQueryOptionsDialog::RootServerList));
    EXPECT_TRUE(current->isEnabled());
    EXPECT_FALSE(root->isEnabled());
    EXPECT_EQ(root->currentText(), "a.root-servers.net.");
    // The second radio button picks ANY.
    static_cast<QRadioButton*>(dialog->field(1221))->setChecked(true);

    struct Case {
        QString current, root;
        QString message;
    };
    // Blanks alone count as missing. The root server list was disabled when the dialog opened, yet
    // its text is checked as well.
    const Case cases[] = {
        {"  ", "a.root-servers.net.", "Missing default name server. Enter a name server."},
        {"192.0.2.53", " ", "Root server missing. Normally, a.root-servers.net. should appear here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        current->setEditText(c.current);
        root->setEditText(c.root);
        dialog->accept();
        QMessageBox* box = nullptr;
        // The message box does not block accept() either, so it is awaited, and the search is
        // repeated until the box is visible.
        ASSERT_TRUE(waitUntil([&] { return (box = dialog->findChild<QMessageBox*>()) && box->isVisible(); }));
        EXPECT_EQ(box->text(), c.message);
        EXPECT_EQ(box->windowTitle(), "Adv Query Options");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->accept();
        // The box has to be gone before the next round, or findChild() could return the old one
        // with the old message.
        ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QMessageBox*>() == nullptr; }));
        EXPECT_TRUE(dialog->isVisible());
    }

    // A dotted address is set up at once, without a lookup.
    current->setEditText(" 192.0.2.53 ");
    root->setEditText("a.root-servers.net.");
    dialog->accept();
    EXPECT_FALSE(page().isBusy());
    EXPECT_TRUE(page().isResolverActive());
    EXPECT_EQ(widget().resultsPane()->toPlainText(),
              "Activating Options...Please wait...\n"
              "*Setting new name server using resolution from your computer's default name server...\n"
              "Setting up resolver with this name server.\n");
    // The blanks typed around the address are gone, both here and in the server list below.
    EXPECT_EQ(store.readText("NSLOOKUPSetup", "DefaultServer", "<unset>"), "192.0.2.53");
    // 255 is the DNS number of the query type ANY, chosen with the radio button above.
    EXPECT_EQ(store.readInt("NSLOOKUPSetup", "QueryType", -1), 255);
    EXPECT_EQ(page().currentServers().entries(), QStringList({"192.0.2.53"}));
    EXPECT_EQ(page().rootServers().entries(), QStringList({"a.root-servers.net."}));

    // Cancel changes nothing.
    const QPointer<CAdvQueryOptionsDialog> closed = dialog;
    // The accepted dialog is deleted a little later. Without this wait findChild() could find it
    // instead of the new one; the QPointer turns null when it goes.
    ASSERT_TRUE(waitUntil([&] { return closed.isNull(); }));
    button(CGetHostName::AdvQuerySetup)->click();
    dialog = widget().findChild<CAdvQueryOptionsDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(static_cast<QComboBox*>(dialog->field(CAdvQueryOptionsDialog::CurrentServerList))->count(), 1);
    dialog->reject();
    EXPECT_TRUE(page().isResolverActive());
    EXPECT_EQ(store.readText("NSLOOKUPSetup", "DefaultServer", "<unset>"), "192.0.2.53");
}

TEST_F(NameServerLookupWidgetTest, OverlongPasteIsKeptWholeAndRefusedWithTheMessage)
{
    const QString pasted = QString(300, 'a');
    QApplication::clipboard()->setText(pasted);
    // The entry starts with "localhost", and a paste would be added to that text.
    widget().hostCombo()->clearEditText();
    widget().hostCombo()->lineEdit()->paste();
    // The entry must not cut the text at 255 characters: a shortened name would be looked up
    // without a word to the user.
    EXPECT_EQ(widget().hostCombo()->currentText(), pasted);

    button(CGetHostName::SimpleQuery)->click();
    EXPECT_FALSE(page().isBusy());
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = sheet->findChild<QMessageBox*>()) && box->isVisible(); }));
    EXPECT_EQ(box->text(), "Please enter no more than 255 characters.");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    box->accept();
    EXPECT_EQ(widget().hostCombo()->currentText(), pasted);
    // A refused entry stays in the edit line for correction but does not join the drop-down list.
    EXPECT_EQ(widget().hostCombo()->count(), 0);
}

TEST_F(NameServerLookupWidgetTest, SetupDialogTakesTimeOutsFromOneAndBeyondTheArrows)
{
    button(CGetHostName::AdvQuerySetup)->click();
    auto* dialog = widget().findChild<CAdvQueryOptionsDialog*>();
    ASSERT_NE(dialog, nullptr);
    // With a server filled in, the only thing left to refuse is the time-out.
    static_cast<QComboBox*>(dialog->field(CAdvQueryOptionsDialog::CurrentServerList))
        ->setEditText("192.0.2.53");
    auto* timeout = static_cast<QLineEdit*>(dialog->field(CAdvQueryOptionsDialog::Timeout));
    // Zero, a negative number, nothing at all, a number with a letter after it, and one past the
    // upper limit of 86400.
    for (const char* typed : {"0", "-1", "", "5s", "86401"}) {
        SCOPED_TRACE(typed);
        timeout->setText(typed);
        dialog->accept();
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (box = dialog->findChild<QMessageBox*>()) && box->isVisible(); }));
        EXPECT_EQ(box->text(), "Please enter an integer between 1 and 86400.");
        box->accept();
        ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QMessageBox*>() == nullptr; }));
        EXPECT_TRUE(dialog->isVisible());
    }
    // Past the arrows' 1000 a typed number is taken.
    timeout->setText(" 1001 ");
    dialog->accept();
    // Read without waiting: the server is a dotted address, so the options are taken within
    // accept(). The blanks around 1001 do no harm.
    EXPECT_EQ(page().resolverSetup().options.timeoutSeconds, 1001);
    EXPECT_EQ(store.readInt("NSLOOKUPSetup", "Timeout", -1), 1001);
}
