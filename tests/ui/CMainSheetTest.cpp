/*
 * Drives the main window through its buttons, keys, tray icon and closing, and checks what reaches
 * the tabs, the settings store and the tray. The fixture swaps every tab for one that writes down
 * the calls it gets, and open() builds the window over a shared store and context, so a test can
 * destroy a window, open another and see what was kept. Commands from the shared buttons and the
 * Find keys are posted, so those tests run the event loop before they look for them. The last two
 * tests ask the tray rule directly, without a window.
 */
#include "ui/CMainSheet.h"
#include "app/AppContext.h"
#include "app/HelpSite.h"
#include "app/LanternaApp.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"
#include "app/WindowPlacement.h"
#include "fixtures/EventLoopWait.h"
#include "ui/HelpViewer.h"
#include "ui/MultiRowTabBar.h"
#include "ui/TabFactory.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <cerrno>
#include <gtest/gtest.h>
#include <vector>

// QtGui's entry for a key press or release as the window system delivers it, with
// shortcut handling; the same one that the Qt test library uses for windows.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString& text = QString(),
                                    bool autorepeat = false, ushort count = 1);

namespace {

// Records what the main window asks of each tab.
class RecordingPage : public PageBase {
public:
    using PageBase::PageBase;

    // Create, activate, leave and default go into one list because the tests compare their order.
    // Resets and notices are kept apart, so they do not disturb that list.
    void onCreate() override { events << "create"; }
    void onActivate() override
    {
        events << "activate";
        // As every tool tab does; a tab not built yet leaves them alone.
        if (enablesButtons)
            app().sheet->setResultsButtonsEnabled(true);
        if (showOkOnActivate)
            app().sheet->setOkVisible(true);
    }
    void onDeactivate() override
    {
        events << "leave";
        ++leaves;
    }
    void onDefaultAction() override { events << "default"; }
    void onSheetCommand(SheetCommand command) override { commands << command; }
    bool startCommandLine(const ToolArguments&, QString*) override { return false; }
    void onReset() override { ++resets; }
    void showNotice(const QString& text) override { notices << text; }
    bool isBusy() const override { return busy; }
    // AutoPaste is the one command taken during a run, which is why "<->" alone stays enabled in
    // the busy test.
    bool takesWhileBusy(SheetCommand command) const override { return command == SheetCommand::AutoPaste; }
    void setBusy(bool running)
    {
        // Set before the signal goes out, so a slot that asks isBusy() gets the new state.
        busy = running;
        emit busyChanged(running);
    }

    QStringList events;
    QStringList notices;
    QList<SheetCommand> commands;
    int resets = 0;
    int leaves = 0;
    bool showOkOnActivate = false;
    bool enablesButtons = true;
    bool busy = false;
};

// A tab widget with two editable controls, to hold the focus.
class EditsWidget : public PageWidget {
public:
    // The two editors are made by their member initialisers, which run before this body, so they
    // exist when the layout takes them.
    EditsWidget()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(line);
        layout->addWidget(text);
    }
    QLineEdit* line = new QLineEdit(this);
    QPlainTextEdit* text = new QPlainTextEdit(this);
};

// The events enter at the window, not at a widget, so shortcuts get their turn before the control
// with the focus. The window must have been shown, or it has no window handle.
void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    qt_handleKeyEvent(window->windowHandle(), QEvent::KeyPress, key, modifiers);
    qt_handleKeyEvent(window->windowHandle(), QEvent::KeyRelease, key, modifiers);
}

// Only the press is sent, without a release: the tab bar is expected to switch on the press.
void pressMouse(QWidget* widget, QPoint point)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), widget->mapToGlobal(QPointF(point)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Has to run on each factory a window is built from, since page() and widget() cast to these types
// without a check.
void useRecordingPages(TabFactory& factory)
{
    for (int index = 0; index < TabCatalog::Count; ++index) {
        factory.setMaker(index, [](AppContext& app, int tabIndex) {
            return TabFactory::Tab{std::make_unique<RecordingPage>(app, tabIndex),
                                   std::make_unique<EditsWidget>()};
        });
    }
}

class CMainSheetTest : public ::testing::Test {
protected:
    CMainSheetTest() { useRecordingPages(factory); }

    // `recordUrls`: help addresses are recorded instead of opened.
    CMainSheet& open(bool recordUrls = true)
    {
        // The assignment would build the new window before destroying the old one, and both would
        // share the context for a moment. Tests that reopen therefore reset the pointer first.
        sheet = std::make_unique<CMainSheet>(app, factory);
        sheet->setBeeper([this] { ++beeps; });
        if (recordUrls) {
            // The opener's answer comes from a member, so a test can make opening fail by changing
            // openSucceeds after the window is built.
            sheet->setUrlOpener([this](const QUrl& url) {
                openedUrls << url;
                return openSucceeds;
            });
        }
        sheet->show();
        sheet->activateWindow();
        // Activation comes from the window system some time after the request, and keys sent
        // before it could miss the focused control.
        EXPECT_TRUE(waitUntil([this] { return sheet->isActiveWindow(); }));
        return *sheet;
    }

    RecordingPage& page(int index) const { return static_cast<RecordingPage&>(*sheet->page(index)); }
    EditsWidget& widget(int index) const
    {
        return static_cast<EditsWidget&>(*sheet->tabWidget()->widget(index));
    }
    // The fallback "none" tells a placement that was never written from one stored as empty text.
    QString storedPlacement() const { return store.readText("Settings", "WindowPos", "none"); }

    // The window is declared after the store, the context and the factory it works with, so it is
    // destroyed before them.
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    TabFactory factory{app};
    std::unique_ptr<CMainSheet> sheet;
    int beeps = 0;
    QList<QUrl> openedUrls;
    bool openSucceeds = true;
};

TEST_F(CMainSheetTest, HoldsTheTabsInCatalogOrderWithTheFirstActive)
{
    open();
    EXPECT_EQ(sheet->windowTitle(), "Lanterna 3 (TM)");
    EXPECT_EQ(app.sheet, sheet.get());
    EXPECT_TRUE(QFile::exists(":/lanterna/lanterna.svg"));
    ASSERT_EQ(sheet->tabWidget()->count(), TabCatalog::Count);
    for (int index = 0; index < TabCatalog::Count; ++index)
        EXPECT_EQ(sheet->tabWidget()->tabText(index), QString::fromUtf8(TabCatalog::tab(index).caption));
    EXPECT_EQ(sheet->tabWidget()->currentIndex(), 0);
    EXPECT_EQ(sheet->activePage(), sheet->page(0));

    // A tab is created when it is first shown, activated every time and told when it is left.
    EXPECT_EQ(page(0).events, QStringList({"create", "activate"}));
    // A tab that was never shown has not even been created.
    EXPECT_TRUE(page(1).events.isEmpty());
    sheet->tabWidget()->setCurrentIndex(1);
    sheet->tabWidget()->setCurrentIndex(0);
    EXPECT_EQ(page(1).events, QStringList({"create", "activate", "leave"}));
    // "create" stands once although the tab was shown twice: coming back only activates it.
    EXPECT_EQ(page(0).events, QStringList({"create", "activate", "leave", "activate"}));
}

TEST_F(CMainSheetTest, OneStartFillsAFreshStoreWithPathFontsAndPosition)
{
    LanternaApp lanterna(store, dir.path() + "/data/");
    ASSERT_TRUE(lanterna.startUp([] { return 1u; }));
    TabFactory tabs(lanterna.context());
    // The fixture prepared its own factory only, so this second one needs the recording pages as
    // well.
    useRecordingPages(tabs);
    {
        // The inner scope destroys the window before shutDown() runs on the application object
        // whose context it uses.
        CMainSheet window(lanterna.context(), tabs);
        window.show();
        window.close();
    }
    lanterna.shutDown();

    EXPECT_EQ(store.readText("Preferences", "path", ""), dir.path() + "/data/");
    EXPECT_EQ(store.readText("fonts", "display", ""), "-12,0,0,0,400,0,0,0,0,3,2,1,49,9");
    EXPECT_EQ(store.readText("fonts", "displayFontName", ""), "Courier New");
    // Where a new window lands is up to the window system, so the text only has to parse and its
    // numbers are not compared.
    EXPECT_TRUE(WindowPlacement::parse(storedPlacement())) << storedPlacement().toStdString();
}

TEST_F(CMainSheetTest, BottomRowButtonsWithTheirToolTipsLeftToRight)
{
    open();
    const std::pair<const char*, const char*> expected[] = {
        {"Print", "Print the contents of the results window."},
        {"Save To File", "Save the results window contents to a text file."},
        {"Find", "Find text in the results window."},
        {"Copy", "Copy selected or all results text to the clipboard."},
        {"<->", "Activate AutoPaste using selected results text or host/IP input text."},
        {"Exit", "Exit Lanterna."},
        {"Help", "Get help for the displayed tab."},
    };
    // Starts at -1 so that a first button at x = 0 passes. After that each button must begin
    // beyond the right edge of the one before, which rules out overlap as well as a wrong order.
    int previousRight = -1;
    for (const auto& [caption, toolTip] : expected) {
        QPushButton* button = sheet->sheetButton(caption);
        ASSERT_NE(button, nullptr) << caption;
        EXPECT_EQ(button->toolTip(), toolTip) << caption;
        EXPECT_TRUE(button->isVisible()) << caption;
        EXPECT_GT(button->x(), previousRight) << caption;
        previousRight = button->geometry().right();
    }
    // OK is hidden and may not have been laid out, so its size hint is compared and not its width.
    EXPECT_GT(sheet->sheetButton("Print")->width(), sheet->sheetButton("OK")->sizeHint().width());
    for (const char* narrow : {"Find", "Copy", "<->"})
        EXPECT_LT(sheet->sheetButton(narrow)->width(), sheet->sheetButton("Save To File")->width()) << narrow;
    EXPECT_FALSE(sheet->sheetButton("OK")->isVisible());
}

TEST_F(CMainSheetTest, SharedButtonPostsItsCommandToTheActivePage)
{
    open();
    const std::pair<const char*, SheetCommand> buttons[] = {
        {"Print", SheetCommand::Print},   {"Save To File", SheetCommand::SaveToFile},
        {"Find", SheetCommand::Find},     {"Copy", SheetCommand::Copy},
        {"<->", SheetCommand::AutoPaste},
    };
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Ping);
    for (const auto& [caption, command] : buttons) {
        // Cleared in each round, so the list compared below holds this button's command and
        // nothing from the round before.
        page(TabCatalog::Ping).commands.clear();
        sheet->sheetButton(caption)->click();
        // The click must return before the page gets the command, which arrives only when the
        // event loop runs.
        EXPECT_TRUE(page(TabCatalog::Ping).commands.isEmpty()) << caption << " ran inside the click";
        ASSERT_TRUE(waitUntil([&] { return !page(TabCatalog::Ping).commands.isEmpty(); })) << caption;
        EXPECT_EQ(page(TabCatalog::Ping).commands, QList<SheetCommand>{command}) << caption;
    }
    // The first tab was in front when the window opened, but commands go to the tab shown at the
    // time of the click.
    EXPECT_TRUE(page(0).commands.isEmpty());
}

TEST_F(CMainSheetTest, PagesEnableTheSharedButtonsAndShowOk)
{
    open();
    const std::pair<SheetView::Button, const char*> buttons[] = {
        {SheetView::Print, "Print"}, {SheetView::SaveToFile, "Save To File"}, {SheetView::Find, "Find"},
        {SheetView::Copy, "Copy"},   {SheetView::AutoPaste, "<->"},
    };
    for (const auto& [button, caption] : buttons) {
        // Goes through app.sheet, the way a page reaches the buttons, and the effect is then read
        // from the window's own widgets.
        app.sheet->setButtonEnabled(button, false);
        EXPECT_FALSE(sheet->sheetButton(caption)->isEnabled()) << caption;
    }
    app.sheet->setResultsButtonsEnabled(true);
    for (const auto& [button, caption] : buttons)
        EXPECT_TRUE(sheet->sheetButton(caption)->isEnabled()) << caption;

    // OK is hidden on every activation before the page decides.
    page(TabCatalog::Finger).showOkOnActivate = true;
    // The flag was set before this switch because the page reads it while being activated.
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Finger);
    EXPECT_TRUE(sheet->sheetButton("OK")->isVisible());
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Ping);
    EXPECT_FALSE(sheet->sheetButton("OK")->isVisible());
}

TEST_F(CMainSheetTest, SharedButtonsAreOffWhileTheActivePageIsBusyUnlessItTakesTheCommand)
{
    open();
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Finger);
    // Stands for a page that has switched one button off itself. Copy must stay off during the run
    // and must not come back when the run ends.
    app.sheet->setButtonEnabled(SheetView::Copy, false);
    const auto enabled = [&] {
        QStringList on;
        for (const char* caption : {"Print", "Save To File", "Find", "Copy", "<->"})
            if (sheet->sheetButton(caption)->isEnabled())
                on << caption;
        return on;
    };
    EXPECT_EQ(enabled(), QStringList({"Print", "Save To File", "Find", "<->"}));

    page(TabCatalog::Finger).setBusy(true);
    EXPECT_EQ(enabled(), QStringList{"<->"});
    // The Find keys follow the Find button.
    pressKey(sheet.get(), Qt::Key_F3);
    // A false result is the pass here: the wait runs out without a command. Looking at once would
    // miss one that was still posted.
    EXPECT_FALSE(waitUntil([&] { return !page(TabCatalog::Finger).commands.isEmpty(); }, 50));
    // Another page's command does not touch the buttons of the one shown.
    page(TabCatalog::Ping).setBusy(true);
    page(TabCatalog::Ping).setBusy(false);
    EXPECT_EQ(enabled(), QStringList{"<->"});

    // When the command ends, the buttons are as the page asked.
    page(TabCatalog::Finger).setBusy(false);
    EXPECT_EQ(enabled(), QStringList({"Print", "Save To File", "Find", "<->"}));

    // A busy page shown again comes up with its buttons off.
    page(TabCatalog::Finger).setBusy(true);
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Ping);
    // Ping is idle and enables all five when activated. Copy is among them, since it was switched
    // off for Finger's showing only.
    EXPECT_EQ(enabled().size(), 5);
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Finger);
    // Finger enables all the buttons again on activation, so this holds only if the busy state
    // outranks what the page asks for.
    EXPECT_EQ(enabled(), QStringList{"<->"});
}

TEST_F(CMainSheetTest, ThePageLeftHearsOfItBeforeTheNextIsShown)
{
    open();
    sheet->tabWidget()->setCurrentIndex(TabCatalog::TimeSync);
    // The window opens on this tab, so the first switch already counts as leaving it.
    EXPECT_EQ(page(TabCatalog::NameServerLookup).leaves, 1);
    EXPECT_EQ(page(TabCatalog::TimeSync).leaves, 0);
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Ping);
    sheet->tabWidget()->setCurrentIndex(TabCatalog::TimeSync);
    // Counted once after two visits, because the second visit has not ended yet.
    EXPECT_EQ(page(TabCatalog::TimeSync).leaves, 1);
    EXPECT_EQ(page(TabCatalog::Ping).leaves, 1);
    EXPECT_EQ(page(TabCatalog::NameServerLookup).leaves, 1);
}

// A write that fails is told to the tab in front, after the step that wrote
// it, whose own status would hide it; one that failed before the window
// opened (as the settings' first write at start-up can) is told to the first tab.
TEST_F(CMainSheetTest, AFailedWriteIsToldInTheStatusLineOfTheTabInFront)
{
    const FileWriter::Result full{false, false, ENOSPC, {}};
    // Noted while no window exists, so the reporter has to keep it until there is a tab to tell.
    app.writeReporter.note(dir.path() + "/ping.dat", full);
    open();
    ASSERT_TRUE(waitUntil([&] { return !page(TabCatalog::NameServerLookup).notices.isEmpty(); }));
    EXPECT_EQ(page(TabCatalog::NameServerLookup).notices,
              QStringList{"Cannot write ping.dat: No space left on device"});

    sheet->tabWidget()->setCurrentIndex(TabCatalog::Ping);
    app.writeReporter.note(dir.path() + "/autoping.log", full);
    // The notice comes through the event loop, so it lands after whatever status the writing step
    // sets when it ends.
    EXPECT_TRUE(page(TabCatalog::Ping).notices.isEmpty()) << "told before the step that wrote has ended";
    ASSERT_TRUE(waitUntil([&] { return !page(TabCatalog::Ping).notices.isEmpty(); }));
    // An empty result means success. It is worth a notice because the last write to the same path
    // had failed.
    app.writeReporter.note(dir.path() + "/autoping.log", {});
    ASSERT_TRUE(waitUntil([&] { return page(TabCatalog::Ping).notices.size() == 2; }));
    EXPECT_EQ(page(TabCatalog::Ping).notices,
              QStringList(
                  {"Cannot write autoping.log: No space left on device", "autoping.log is written again."}));
    // The later notices went to Ping alone, and the first tab still has just the one from
    // start-up.
    EXPECT_EQ(page(TabCatalog::NameServerLookup).notices.size(), 1);
}

TEST_F(CMainSheetTest, EnterAndOkRunTheActivePagesDefaultAction)
{
    open();
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Whois);
    // With the focus in the line edit, Return has to get past that control to reach the default
    // action.
    widget(TabCatalog::Whois).line->setFocus();
    pressKey(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(page(TabCatalog::Whois).events, QStringList({"create", "activate", "default"}));

    // Activating the tab hid OK, so it is shown before it is clicked.
    sheet->setOkVisible(true);
    sheet->sheetButton("OK")->click();
    // One from Return and one from OK. The count is read without waiting, because OK acts inside
    // the click, unlike the shared buttons.
    EXPECT_EQ(page(TabCatalog::Whois).events.count("default"), 2);
}

TEST_F(CMainSheetTest, CtrlKeysStepThroughTheTabsWithWrap)
{
    open();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int to;
        // A plain text edit uses Page Up and Page Down itself, so the window has to take the Ctrl
        // combinations before such a control does.
        bool focusInText;
    };
    const int last = TabCatalog::Count - 1;
    // Both directions wrap: forward from the last tab to 0, backward from 0 to the last. Qt
    // reports Tab with Shift as Key_Backtab, so the last case sends that key.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 0, 1, false},
        {Qt::Key_Tab, Qt::ControlModifier, 4, 5, true},
        {Qt::Key_Tab, Qt::ControlModifier, last, 0, false},
        {Qt::Key_PageDown, Qt::ControlModifier, 7, 8, true},
        {Qt::Key_PageDown, Qt::ControlModifier, last, 0, false},
        {Qt::Key_PageUp, Qt::ControlModifier, 5, 4, false},
        {Qt::Key_PageUp, Qt::ControlModifier, 0, last, true},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, last, false},
    };
    for (const Case& c : cases) {
        sheet->tabWidget()->setCurrentIndex(c.from);
        if (c.focusInText)
            widget(c.from).text->setFocus();
        else
            widget(c.from).line->setFocus();
        pressKey(sheet.get(), c.key, c.modifiers);
        EXPECT_EQ(sheet->tabWidget()->currentIndex(), c.to) << "key " << c.key << " from " << c.from;
        EXPECT_EQ(sheet->activePage(), sheet->page(c.to));
    }
}

TEST_F(CMainSheetTest, FindKeysArePostedToTheActivePage)
{
    open();
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Daytime);
    widget(TabCatalog::Daytime).line->setFocus();
    pressKey(sheet.get(), Qt::Key_F, Qt::ControlModifier);
    pressKey(sheet.get(), Qt::Key_F3);
    // Neither key acts inside its own event. The wait below is for both commands, so that their
    // order can be compared too.
    EXPECT_TRUE(page(TabCatalog::Daytime).commands.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return page(TabCatalog::Daytime).commands.size() == 2; }));
    EXPECT_EQ(page(TabCatalog::Daytime).commands,
              QList<SheetCommand>({SheetCommand::Find, SheetCommand::FindNext}));
}

TEST_F(CMainSheetTest, FindKeysDoNothingWhileTheFindButtonIsOff)
{
    open();
    const struct {
        const char* name;
        bool tabEnablesButtons;
        bool findOff; // the tab switches Find off after enabling the buttons, as the list view does
        bool posted;
    } cases[] = {
        {"tool tab", true, false, true},
        {"Find switched off", true, true, false},
        {"tab without a page yet", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the switch, because the page reads it in onActivate().
        page(TabCatalog::Finger).enablesButtons = c.tabEnablesButtons;
        sheet->tabWidget()->setCurrentIndex(TabCatalog::Finger);
        if (c.findOff)
            sheet->setButtonEnabled(SheetView::Find, false);
        widget(TabCatalog::Finger).line->setFocus();
        page(TabCatalog::Finger).commands.clear();
        pressKey(sheet.get(), Qt::Key_F, Qt::ControlModifier);
        pressKey(sheet.get(), Qt::Key_F3);
        // click() on a disabled button does nothing, so each round expects either three commands,
        // two from keys and one from this click, or none.
        sheet->sheetButton("Find")->click();
        // The condition never holds, so the event loop runs for the full time and a command posted
        // by mistake would arrive before the check.
        waitUntil([] { return false; }, 50);
        // As std::vector: Qt's own comparison of two empty lists hands memcmp null pointers.
        const QList<SheetCommand>& posted = page(TabCatalog::Finger).commands;
        const std::vector<SheetCommand> expected =
            c.posted ? std::vector{SheetCommand::Find, SheetCommand::FindNext, SheetCommand::Find}
                     : std::vector<SheetCommand>{};
        EXPECT_EQ(std::vector(posted.begin(), posted.end()), expected);
        // Leaves Finger, so that the next round's switch is a real change of tab and activates it
        // again with the new flags.
        sheet->tabWidget()->setCurrentIndex(TabCatalog::Ping);
    }
}

TEST_F(CMainSheetTest, ATabWithoutAPageDisablesTheSharedButtons)
{
    open();
    page(TabCatalog::Finger).enablesButtons = false;
    for (const char* caption : {"Print", "Save To File", "Find", "Copy", "<->"}) {
        // Ping switches the buttons on first. Finger then leaves them alone, so the window itself
        // must have switched them off before activating it.
        sheet->tabWidget()->setCurrentIndex(TabCatalog::Ping);
        EXPECT_TRUE(sheet->sheetButton(caption)->isEnabled()) << caption;
        sheet->tabWidget()->setCurrentIndex(TabCatalog::Finger);
        EXPECT_FALSE(sheet->sheetButton(caption)->isEnabled()) << caption;
    }
}

TEST_F(CMainSheetTest, AtTheDefaultSizeEveryCaptionIsInSight)
{
    open();
    MultiRowTabBar& bar = *sheet->tabWidget()->tabBar();
    ASSERT_TRUE(bar.isVisible());
    // The bar's place is mapped to window coordinates, so this fails if a part of it lies outside
    // the window.
    EXPECT_TRUE(sheet->rect().contains(QRect(bar.mapTo(sheet.get(), QPoint()), bar.size())));
    EXPECT_LE(bar.rowCount(), 3);
    for (int index = 0; index < TabCatalog::Count; ++index) {
        const QRect rect = bar.tabRect(index);
        EXPECT_TRUE(bar.rect().contains(rect)) << TabCatalog::tab(index).caption;
        // A tab narrower than its text would have to cut the caption.
        EXPECT_GE(rect.width(), bar.fontMetrics().horizontalAdvance(sheet->tabWidget()->tabText(index)))
            << TabCatalog::tab(index).caption;
    }
    // A click on a caption in another row opens that tab.
    const QPoint about = bar.tabRect(TabCatalog::About).center();
    pressMouse(&bar, about);
    EXPECT_EQ(sheet->tabWidget()->currentIndex(), TabCatalog::About);
    // The press activated the tab once; a second "activate" would mean that the switch was handled
    // twice.
    EXPECT_EQ(page(TabCatalog::About).events, QStringList({"create", "activate"}));
}

TEST_F(CMainSheetTest, EscapeLeavesTheWindowOpen)
{
    open();
    widget(0).line->setFocus();
    pressKey(sheet.get(), Qt::Key_Escape);
    // Gives a close that was only posted the time to happen.
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(sheet->isVisible());
    // Closing resets every page, so a count of 0 shows that no close was even begun.
    EXPECT_EQ(page(0).resets, 0);
}

TEST_F(CMainSheetTest, CtrlLTogglesTheDiagnosticsLogAndCtrlROnlyBeeps)
{
    open();
    widget(0).line->setFocus();
    const QString logPath = dir.path() + "/dx.log";
    // The pattern takes a short weekday and a comma, then day, month, year and time, because the
    // clock's value cannot be known in advance.
    const QString stamp = R"([A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d)";
    // A log that cannot be opened reads as empty text, which fails the match below and does not
    // stop the test.
    auto logText = [&] {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    pressKey(sheet.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(QFile::exists(logPath));
    EXPECT_FALSE(app.diagnosticsLog);

    pressKey(sheet.get(), Qt::Key_L, Qt::ControlModifier);
    // The counter runs on through the test: 1 from Ctrl+R and 2 for switching the log on.
    // Switching it off adds 1 more, so the two changes sound different.
    EXPECT_EQ(beeps, 1 + 2);
    EXPECT_TRUE(app.diagnosticsLog);
    EXPECT_TRUE(QRegularExpression("^Log activated: " + stamp + "$").match(logText()).hasMatch())
        << logText().toStdString();

    pressKey(sheet.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(beeps, 1 + 2 + 1);
    EXPECT_FALSE(app.diagnosticsLog);
    // The second entry follows the first stamp directly: entries are appended with no line break
    // between them, and switching off keeps what was written before.
    EXPECT_TRUE(QRegularExpression("^Log activated: " + stamp + "Log deactivated: " + stamp + "$")
                    .match(logText())
                    .hasMatch())
        << logText().toStdString();
}

TEST_F(CMainSheetTest, CtrlTAsksForTheTutorial)
{
    open();
    int requests = 0;
    // The window only emits a request; showing a tutorial is left to whoever is connected.
    QObject::connect(sheet.get(), &CMainSheet::tutorialRequested, [&] { ++requests; });
    widget(0).line->setFocus();
    pressKey(sheet.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(requests, 1);
}

TEST_F(CMainSheetTest, HelpOpensTheActiveTabsPageAndTheIndexWhereTheTabHasNone)
{
    open();
    // Help stays enabled on every tab, including those without a page of their own, since these
    // open the index.
    for (int index = 0; index < TabCatalog::Count; ++index) {
        sheet->tabWidget()->setCurrentIndex(index);
        EXPECT_TRUE(sheet->sheetButton("Help")->isEnabled()) << TabCatalog::tab(index).caption;
    }

    sheet->tabWidget()->setCurrentIndex(TabCatalog::Ping);
    sheet->sheetButton("Help")->click();
    sheet->tabWidget()->setCurrentIndex(TabCatalog::TraceRoute);
    widget(TabCatalog::TraceRoute).line->setFocus();
    pressKey(sheet.get(), Qt::Key_F1);
    sheet->tabWidget()->setCurrentIndex(TabCatalog::About);
    pressKey(sheet.get(), Qt::Key_F1);
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Help);
    sheet->sheetButton("Help")->click();
    // The button and F1 take turns above and must lead to the same place. About and Help have no
    // page, hence the index twice at the end.
    EXPECT_EQ(openedUrls,
              QList<QUrl>({HelpSite::pageUrl(store, "ping"), HelpSite::pageUrl(store, "traceroute"),
                           HelpSite::indexUrl(store), HelpSite::indexUrl(store)}));
    EXPECT_EQ(beeps, 0);

    // From here the opener reports failure. The address is still asked for, and one beep tells the
    // user that it did not open.
    openSucceeds = false;
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Echo);
    sheet->sheetButton("Help")->click();
    EXPECT_EQ(openedUrls.last(), HelpSite::pageUrl(store, "echo"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(CMainSheetTest, HelpShowsTheShippedPageInTheHelpViewer)
{
    // Without the recording opener the window uses its own, which shows the page in a viewer.
    open(false);
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Whois);
    sheet->sheetButton("Help")->click();
    // The viewer is looked up among the window's children, so the window owns it and takes it
    // along when it is destroyed.
    auto* viewer = sheet->findChild<HelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->browser()->source(), HelpSite::pageUrl(store, "whois"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(CMainSheetTest, CloseResetsEveryPageOnceAndSavesThePosition)
{
    open();
    sheet->setGeometry(100, 120, 700, 500);
    sheet->sheetButton("Exit")->click();
    EXPECT_FALSE(sheet->isVisible());
    // Covers tabs that were never shown, which are reset as well.
    for (int index = 0; index < TabCatalog::Count; ++index)
        EXPECT_EQ(page(index).resets, 1) << index;
    // The last four numbers are left, top, right and bottom, not a size: 100 + 700 = 800 and 120 +
    // 500 = 620.
    EXPECT_EQ(storedPlacement(), "0,1,-1,-1,-1,-1,100,120,800,620");

    sheet.reset();
    EXPECT_EQ(app.sheet, nullptr);
    // Destroying a window that is already closed must not change the stored position.
    EXPECT_EQ(storedPlacement(), "0,1,-1,-1,-1,-1,100,120,800,620");

    open();
    // Read back the other way: 800 - 100 gives the width of 700 and 620 - 120 the height of 500.
    EXPECT_EQ(sheet->geometry(), QRect(100, 120, 700, 500));
    EXPECT_FALSE(sheet->isMaximized());
}

TEST_F(CMainSheetTest, TrayMenuExitClosesEvenAHiddenWindow)
{
    open();
    auto* tray = sheet->findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->toolTip(), "Lanterna");
    ASSERT_NE(tray->contextMenu(), nullptr);
    const QList<QAction*> actions = tray->contextMenu()->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), "Exit Lanterna");

    int closedSignals = 0;
    QObject::connect(sheet.get(), &CMainSheet::closed, [&] { ++closedSignals; });
    // A window minimised to the tray is hidden, and Exit must still go through the whole close for
    // it.
    sheet->hide();
    actions[0]->trigger();
    EXPECT_EQ(closedSignals, 1);
    EXPECT_EQ(page(TabCatalog::Ping).resets, 1);
    EXPECT_FALSE(tray->isVisible());
    // A second close must change nothing: the signal count and the resets both stay at 1.
    sheet->close();
    EXPECT_EQ(closedSignals, 1);
    EXPECT_EQ(page(TabCatalog::Ping).resets, 1);
}

TEST_F(CMainSheetTest, ALeftClickOnTheTrayIconRestoresTheWindow)
{
    open();
    auto* tray = sheet->findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    sheet->showMinimized();
    sheet->hide();
    // The test emits the icon's own signal to play the clicks. Context is the request for the menu
    // and must not bring the window back; Trigger is the plain click.
    emit tray->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(sheet->isVisible());
    emit tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(sheet->isVisible());
    // Showing the window is not enough, because it was minimised before it was hidden and would
    // come back minimised.
    EXPECT_FALSE(sheet->isMinimized());
}

TEST_F(CMainSheetTest, NotificationsShowFromTheTrayIconOnlyWhileItIsInTheTray)
{
    app.minimizeToTray = true;
    open();
    EXPECT_EQ(app.notifier, sheet.get());
    QStringList shown;
    sheet->setTrayMessenger(
        [&](const QString& title, const QString& message) { shown << title + "|" + message; });
    // The test platform has no tray, so the window is told that there is one; otherwise the icon
    // would not be added on minimising.
    sheet->setTrayAvailability([] { return true; });
    // Sent while the icon is not in the tray. It is dropped and not kept for later, as the list
    // below holds only the second message.
    app.notifier->notify("Lanterna AutoPing", "before");
    sheet->showMinimized();
    waitUntil([] { return false; }, 50);
    ASSERT_TRUE(sheet->findChild<QSystemTrayIcon*>()->isVisible());
    app.notifier->notify("Lanterna AutoPing", "in the tray");
    EXPECT_EQ(shown, QStringList{"Lanterna AutoPing|in the tray"});
    sheet.reset();
    // The window takes its address out of the context when destroyed, so a later caller finds null
    // and not a dangling pointer.
    EXPECT_EQ(app.notifier, nullptr);
}

TEST_F(CMainSheetTest, AWindowClosedMaximisedReopensMaximised)
{
    open();
    // Set before maximising, because this is the geometry that must survive: the one to return to,
    // not the one that fills the screen.
    sheet->setGeometry(60, 70, 640, 480);
    sheet->showMaximized();
    ASSERT_TRUE(waitUntil([&] { return sheet->isMaximized(); }));
    sheet->close();
    // The corners are those of the normal window: 60 + 640 = 700 and 70 + 480 = 550. The first two
    // numbers differ from the 0,1 of a window closed unmaximised.
    EXPECT_EQ(storedPlacement(), "2,3,-1,-1,-1,-1,60,70,700,550");
    sheet.reset();

    open();
    EXPECT_TRUE(sheet->isMaximized());
    EXPECT_EQ(sheet->normalGeometry(), QRect(60, 70, 640, 480));
}

TEST_F(CMainSheetTest, APlacementThatDoesNotParseIsIgnored)
{
    open();
    // Taken from a window opened on a store without a placement, so it is what each bad text has
    // to fall back to.
    const QRect defaultGeometry = sheet->geometry();
    sheet.reset();
    // The first text has nine numbers where a stored placement has ten, so it must be refused as a
    // whole and not used in part.
    for (const char* text : {"0,1,-1,-1,-1,-1,100,120,800", "garbage", ""}) {
        store.writeText("Settings", "WindowPos", text);
        open();
        EXPECT_EQ(sheet->geometry(), defaultGeometry) << text;
        EXPECT_FALSE(sheet->isMaximized()) << text;
        sheet.reset();
    }
}

TEST_F(CMainSheetTest, MinimizeWithoutASystemTrayStaysOnTheTaskbar)
{
    // The test makes sense only where there is no tray, so it stops at once if the platform has
    // one.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    app.minimizeToTray = true;
    open();
    // Two rounds are needed: where there is a tray, the first minimize leaves the window on the
    // taskbar anyway and only a later one hides it.
    for (int round = 0; round < 2; ++round) {
        sheet->showMinimized();
        waitUntil([] { return false; }, 50);
        EXPECT_TRUE(sheet->isMinimized());
        EXPECT_TRUE(sheet->isVisible());
        sheet->showNormal();
    }
}

TEST(TrayMinimizePolicy, FirstMinimizeStaysOnTheTaskbarLaterOnesHide)
{
    // One policy is asked three times, because its answer depends on the calls before: {true,
    // false} once, then {false, true} each time.
    TrayMinimizePolicy policy;
    using Outcome = TrayMinimizePolicy::Outcome;
    EXPECT_EQ(policy.onMinimized(true, true, true), (Outcome{true, false}));
    EXPECT_EQ(policy.onMinimized(true, true, true), (Outcome{false, true}));
    EXPECT_EQ(policy.onMinimized(true, true, true), (Outcome{false, true}));
    EXPECT_TRUE(policy.iconAdded());
}

TEST(TrayMinimizePolicy, DoesNothingUnlessVisibleWithThePreferenceAndATray)
{
    // Each row switches off one of the three conditions and leaves the other two on, so every
    // condition is shown to be needed by itself.
    const bool conditions[][3] = {{false, true, true}, {true, false, true}, {true, true, false}};
    for (const auto& c : conditions) {
        // A new policy for each row, so the successful call at the end of one round does not count
        // as the first minimize of the next.
        TrayMinimizePolicy policy;
        EXPECT_EQ(policy.onMinimized(c[0], c[1], c[2]), TrayMinimizePolicy::Outcome{});
        EXPECT_FALSE(policy.iconAdded());
        // The first-minimize flag is kept for the first minimize that goes to the tray.
        EXPECT_EQ(policy.onMinimized(true, true, true), (TrayMinimizePolicy::Outcome{true, false}));
    }
}

} // namespace
