#include "app/ToolPage.h"
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "app/SheetView.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kHostControl = 1001;

// Both fields start as the opposite of what activating a page should set, buttons off and OK
// visible, so a page that does nothing fails the check.
class RecordingSheet : public SheetView {
public:
    void setButtonEnabled(Button button, bool enabled) override { buttons[button] = enabled; }
    void setOkVisible(bool visible) override { okVisible = visible; }
    bool buttons[ButtonCount] = {};
    bool okVisible = true;
};

// Makes the protected members that the tests call public, and carries its own views.
class TestPage : public ToolPage {
public:
    TestPage(AppContext& app, int tabIndex, const QString& historyFile)
        : ToolPage(app, tabIndex, kHostControl, historyFile)
    {
        // The views are members of this class and so are built after the ToolPage base; they can
        // be attached only here in the body, not while the base is being constructed.
        attachView(&view);
        attachResultsView(&paneView);
    }
    bool startCommandLine(const ToolArguments&, QString*) override { return false; }
    using ToolPage::recordHostText;
    using ToolPage::setBusy;
    using ToolPage::showStatusLine;
    using ToolPage::takeHostEntry;

    RecordingView view;
    RecordingResultsPaneView paneView;
};

// A tab without a host field, as Database Tests and WinSock Info are.
class HostlessPage : public ToolPage {
public:
    explicit HostlessPage(AppContext& app) : ToolPage(app, TabCatalog::DatabaseTests)
    {
        attachView(&view);
        attachResultsView(&paneView);
    }
    bool startCommandLine(const ToolArguments&, QString*) override { return false; }

    RecordingView view;
    RecordingResultsPaneView paneView;
};

// The order of the members matters: the settings need the folder, the context needs the settings,
// and the pages need the context. They are destroyed in reverse, so the pages go first.
class ToolPageTest : public ::testing::Test {
protected:
    ToolPageTest() { app.sheet = &sheet; }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    RecordingSheet sheet;
    TestPage ping{app, TabCatalog::Ping, "ping.dat"};
    TestPage daytime{app, TabCatalog::Daytime, "daytime.dat"};
};

} // namespace

TEST_F(ToolPageTest, ANoticeGoesToTheStatusLineTheTabShowsItsStatusIn)
{
    constexpr int kStatusControl = 1004;
    QStringList changes;
    // Collects every change of the status text. The final comparison finds two entries, which
    // shows that the notice sent before there was a status line did not count as a change.
    QObject::connect(&ping, &PageBase::statusTextChanged, [&](const QString& text) { changes << text; });
    ping.showNotice("Cannot write ping.dat: No space left on device");
    EXPECT_TRUE(ping.view.texts.isEmpty()) << "no status line shown yet, so none to use";

    ping.showStatusLine(kStatusControl, "Ready.");
    ping.showNotice("Cannot write ping.dat: No space left on device");
    EXPECT_EQ(ping.view.texts.value(kStatusControl), "Cannot write ping.dat: No space left on device");
    EXPECT_EQ(changes, QStringList({"Ready.", "Cannot write ping.dat: No space left on device"}));
}

TEST_F(ToolPageTest, AutoPasteCarriesAHostToTheNextTabShown)
{
    ping.results().setText("Reply from gateway.example.net\r\n");
    // "Reply from " is 11 characters and the host name 19, so the selection from 11 to 30 covers
    // exactly the name.
    ping.paneView.setSelection(11, 30);
    // The pane's answer is set beforehand, standing for the user's choice in the dialog; Upper
    // takes the selected text.
    ping.paneView.autoPasteAnswer = ResultsPaneView::AutoPasteChoice::Upper;
    ping.onSheetCommand(SheetCommand::AutoPaste);
    EXPECT_EQ(app.autoPasteHost, "gateway.example.net");

    daytime.onActivate();
    EXPECT_EQ(daytime.hostText(), "gateway.example.net");
    EXPECT_EQ(daytime.view.texts.value(kHostControl), "gateway.example.net");
    for (bool enabled : sheet.buttons)
        EXPECT_TRUE(enabled);
    EXPECT_FALSE(sheet.okVisible);

    // The lower text is what the user typed into the field; Clear stops the pasting.
    daytime.view.texts[kHostControl] = "typed.example.org";
    daytime.paneView.autoPasteAnswer = ResultsPaneView::AutoPasteChoice::Clear;
    daytime.onSheetCommand(SheetCommand::AutoPaste);
    EXPECT_EQ(daytime.paneView.autoPasteLower, "typed.example.org");
    EXPECT_EQ(app.autoPasteHost, "");
    // With the shared host cleared, activating a page must leave the text of its own field as it
    // was.
    ping.setHostText("own.example.com");
    ping.onActivate();
    EXPECT_EQ(ping.hostText(), "own.example.com");
}

TEST_F(ToolPageTest, ResultsCommandsAreIgnoredWhileBusy)
{
    ping.results().setText("some results");
    // Setting the results may itself reach the pane, so its record is emptied before the commands
    // are sent.
    ping.paneView.calls.clear();
    ping.setBusy(true);
    for (SheetCommand command : {SheetCommand::Copy, SheetCommand::Find, SheetCommand::FindNext,
                                 SheetCommand::SaveToFile, SheetCommand::Print, SheetCommand::AutoPaste})
        ping.onSheetCommand(command);
    EXPECT_TRUE(ping.view.calls.isEmpty());
    EXPECT_TRUE(ping.paneView.calls.isEmpty());

    ping.setBusy(false);
    ping.onSheetCommand(SheetCommand::Copy);
    // A single entry shows that the Copy sent while busy was dropped, not put off until the page
    // was free. Nothing is selected, so the whole text is copied.
    EXPECT_EQ(ping.view.clipboardHistory, QStringList({"some results"}));
}

TEST_F(ToolPageTest, SaveToFileUsesTheTabCaption)
{
    daytime.onSheetCommand(SheetCommand::SaveToFile);
    EXPECT_EQ(daytime.view.calls,
              QStringList({"messageBox Stop [Daytime]: Nothing to save. Command cancelled."}));
}

TEST_F(ToolPageTest, CreationLoadsTheHostHistory)
{
    // The fixture has already built the page, so the file can still be written now: the history is
    // read in onCreate(), not in the constructor. The file holds the oldest entry first, while the
    // page announces the newest first.
    QFile file(app.dataFilePath("ping.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old.example.com\r\nnew.example.com\r\n");
    file.close();
    QStringList announced;
    // Connected before onCreate(), because the first list is announced from there.
    QObject::connect(&ping, &ToolPage::hostHistoryChanged,
                     [&](const QStringList& entries) { announced = entries; });
    ping.onCreate();
    EXPECT_EQ(announced, QStringList({"new.example.com", "old.example.com"}));

    // Differs from a known entry only in case, so it adds no second entry and the older spelling
    // stays.
    ping.setHostText("NEW.example.com");
    ping.recordHostText();
    ping.setHostText("third.example.com");
    ping.recordHostText();
    EXPECT_EQ(announced, QStringList({"third.example.com", "new.example.com", "old.example.com"}));
}

TEST_F(ToolPageTest, PageWithoutHostFieldHasNoHistoryAndNothingToAutoPaste)
{
    HostlessPage page(app);
    page.onCreate();
    EXPECT_FALSE(page.hasHostField());
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.dat"}, QDir::Files).isEmpty());

    // A host is waiting and the results contain one too, so the page has something to take and
    // something to offer; it must do neither, and the waiting host must survive for another tab.
    app.autoPasteHost = "gateway.example.net";
    page.results().setText("Reply from gateway.example.net\r\n");
    page.onActivate();
    page.onSheetCommand(SheetCommand::AutoPaste);
    EXPECT_FALSE(page.paneView.calls.contains("autoPaste"));
    EXPECT_EQ(app.autoPasteHost, "gateway.example.net");
    EXPECT_TRUE(page.view.calls.filter("text ").isEmpty()) << page.view.calls.join("\n").toStdString();
    EXPECT_TRUE(page.view.messageBoxes.isEmpty());
}

TEST_F(ToolPageTest, HelpLinkPointsIntoTheHelpSite)
{
    settings.writeText("Preferences", "HelpSite", "https://help.example.com");
    EXPECT_EQ(ping.helpUrl(), QUrl("https://help.example.com/activehelp/pinghelp.html"));
    // About has no help file in the catalog, so its link is empty rather than the bare address of
    // the help site.
    TestPage about(app, TabCatalog::About, "none.dat");
    EXPECT_TRUE(about.helpUrl().isEmpty());
}
