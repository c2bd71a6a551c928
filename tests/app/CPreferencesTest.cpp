// The Preferences tab on recording views: every control writes its key at once
// and reaches the tabs that read the value.

#include "app/CPreferences.h"
#include "app/AppContext.h"
#include "app/FontDescription.h"
#include "app/PreferencesView.h"
#include "app/SettingsStore.h"
#include "app/ToolPage.h"
#include "fixtures/CommandLineStart.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingSheet.h"
#include "fixtures/RecordingView.h"
#include "lookup/CGetHostName.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using Path = EchoTransportChoice::Path;

// Keeps what the page sends to its view, by control id, so a later call for the same control
// replaces the earlier value. No font dialog runs: chooseFont() notes the font offered and holds
// the callback until the test answers it, with a font or with nullopt for Cancel.
struct RecordingPreferencesView : PreferencesView {
    void setChecked(int id, bool on) override { checked[id] = on; }
    void setListItems(int id, const QStringList& items, int selected) override
    {
        lists[id] = items;
        selectedItem[id] = selected;
    }
    void chooseFont(const QFont& current, std::function<void(std::optional<QFont>)> done) override
    {
        dialogFont = current;
        answerFontDialog = std::move(done);
    }
    // The stored heights in these tests rest on this value: 10 points are 10 * 96 / 72 = 13.3
    // pixels, stored as -13.
    int screenDotsPerInch() const override { return 96; }
    void openHistoryEditor(const QString& filePath) override { editedFiles << filePath; }

    std::map<int, bool> checked;
    std::map<int, QStringList> lists;
    std::map<int, int> selectedItem;
    std::optional<QFont> dialogFont;
    std::function<void(std::optional<QFont>)> answerFontDialog;
    QStringList editedFiles;
};

// A tool tab that records what the user typed, as every tab does when its command starts.
class HostPage : public ToolPage {
public:
    // The two views are members of this class, so they are attached in the body, when they have
    // been constructed. 1000 is the control id that record() fills in, and ping.dat the file the
    // history test looks for.
    HostPage(AppContext& app) : ToolPage(app, TabCatalog::Ping, 1000, "ping.dat")
    {
        attachView(&view);
        attachResultsView(&pane);
    }
    bool startCommandLine(const ToolArguments&, QString*) override { return false; }
    void record(const QString& host)
    {
        // The text has to be in the field before takeHostEntry(), and the entry taken before
        // recordHostText().
        view.texts[1000] = host;
        takeHostEntry();
        recordHostText();
    }

    RecordingView view;
    RecordingResultsPaneView pane;
};

// The order of the members matters, as they are constructed in that order: the settings need the
// folder's path, the app needs the settings and the page needs the app. The sheet and the views
// are connected in the constructor's body, once they all exist.
class CPreferencesTest : public ::testing::Test {
protected:
    CPreferencesTest()
    {
        app.sheet = &sheet;
        page.attachView(&view);
        page.attachPreferencesView(&prefsView);
        // The probe reads `probed` at each call, so a test can change the answer between two
        // activations.
        page.setEchoPathProbe([this] { return probed; });
    }

    // The default of -1 tells a key that was never written from one that holds 0.
    int stored(const char* key) const { return settings.readInt("Preferences", key, -1); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    RecordingSheet sheet;
    RecordingView view;
    RecordingPreferencesView prefsView;
    std::optional<Path> probed = Path::EchoService;
    CPreferences page{app};
};

TEST_F(CPreferencesTest, CreationShowsTheFontTheHistoryListsAndTheSharedValues)
{
    // The history, TTL and tray choices are set in the shared AppContext, the banner and the
    // palette in the settings. Both have to be in place before onCreate(), which shows them.
    app.historyEnabled = false;
    app.ttlOption = 2;
    app.minimizeToTray = true;
    settings.writeInt("Preferences", "Banner", 0);
    settings.writeInt("Preferences", "Palette", 2);
    page.onCreate();

    // The default face where this desktop has it, else the face drawn in its place.
    EXPECT_EQ(view.texts[CPreferences::FaceName], FontDescription::defaults().drawnFace());
    EXPECT_EQ(view.texts[CPreferences::PointSize], "9 points");
    const QStringList names = prefsView.lists[CPreferences::HistoryList];
    ASSERT_EQ(names.size(), 19);
    EXPECT_EQ(names.first(), "NSLookup Hosts/IPs");
    EXPECT_EQ(names[11], "ZodUdorevi Start IP");
    EXPECT_EQ(names.last(), "IDENT Server Response Name");
    EXPECT_EQ(prefsView.selectedItem[CPreferences::HistoryList], 0);
    // The whole map is compared, so a control checked beyond these five would fail too. The TTL
    // option 2 checks TtlOther and the palette 2 checks PaletteDark; the other choices of the two
    // groups get no call.
    EXPECT_EQ(prefsView.checked, (std::map<int, bool>{{CPreferences::EnableHistory, false},
                                                      {CPreferences::TtlOther, true},
                                                      {CPreferences::MinimizeToTray, true},
                                                      {CPreferences::ShowBanner, false},
                                                      {CPreferences::PaletteDark, true}}));
}

TEST_F(CPreferencesTest, ActivationTurnsTheResultsButtonsOffAndSaysWhatAutomaticDetectionFinds)
{
    // OK and the buttons are turned on first, so that finding them off afterwards proves
    // onActivate() did it.
    sheet.okVisible = true;
    for (bool& on : sheet.buttons)
        on = true;
    const std::pair<std::optional<Path>, const char*> cases[] = {
        {Path::EchoService, CPreferences::Text::kEchoService},
        {Path::RawSocket, CPreferences::Text::kRawSocket},
        {std::nullopt, CPreferences::Text::kNoEchoPath},
    };
    // One page is activated three times with a different answer each time, so a result kept from
    // the first visit would fail.
    for (const auto& [found, line] : cases) {
        probed = found;
        page.onActivate();
        EXPECT_EQ(view.texts[CPreferences::EchoPath], line);
    }
    for (bool on : sheet.buttons)
        EXPECT_FALSE(on);
    EXPECT_FALSE(sheet.okVisible);
    // The advice shown when no path is found has to name both ways of getting one: the capability
    // for raw sockets and the kernel setting for ping sockets.
    EXPECT_TRUE(QString(CPreferences::Text::kNoEchoPath).contains("CAP_NET_RAW"));
    EXPECT_TRUE(QString(CPreferences::Text::kNoEchoPath).contains("net.ipv4.ping_group_range"));
}

TEST_F(CPreferencesTest, EachControlSetsItsSharedValueAndWritesItsKeyAtOnce)
{
    page.onCreate();
    // Each step checks the effect of one click before the next, without any call that saves or
    // applies. For the palette there is only the stored key to check here; its effect on the sheet
    // is tested with the tray icon.
    page.onHistoryClicked(false);
    EXPECT_FALSE(app.historyEnabled);
    EXPECT_EQ(stored("SavePreviousEntries"), 0);
    page.onTtlOptionClicked(1);
    EXPECT_EQ(app.ttlOption, 1);
    EXPECT_EQ(stored("TTLOption"), 1);
    page.onMinimizeToTrayClicked(true);
    EXPECT_TRUE(app.minimizeToTray);
    EXPECT_EQ(stored("MinimizeToTray"), 1);
    page.onBannerClicked(false);
    EXPECT_FALSE(app.showBanner);
    EXPECT_EQ(stored("Banner"), 0);
    page.onPaletteClicked(2);
    EXPECT_EQ(stored("Palette"), 2);

    // Read back by another instance, as the next start reads them.
    SettingsStore reader(dir.filePath("settings.conf"));
    EXPECT_EQ(reader.readInt("Preferences", "SavePreviousEntries", -1), 0);
    EXPECT_EQ(reader.readInt("Preferences", "TTLOption", -1), 1);

    // Turning the history on again stores 1, so the key is overwritten and not removed.
    page.onHistoryClicked(true);
    EXPECT_TRUE(app.historyEnabled);
    EXPECT_EQ(stored("SavePreviousEntries"), 1);
}

TEST_F(CPreferencesTest, ClearingMinimizeToTrayTakesTheIconOutOfTheTray)
{
    // Counts the calls that RecordingSheet is not asked about elsewhere in these tests. The page
    // already exists when app.sheet is pointed at this one, so the test passes only if the page
    // looks the sheet up at the time of the click.
    struct TraySheet : RecordingSheet {
        void removeTrayIcon() override { ++removals; }
        void setAppearance(int palette) override { palettes << palette; }
        int removals = 0;
        QList<int> palettes;
    } traySheet;
    app.sheet = &traySheet;
    // Turning the option on must not touch the tray; the one removal comes from turning it off.
    page.onMinimizeToTrayClicked(true);
    EXPECT_EQ(traySheet.removals, 0);
    page.onMinimizeToTrayClicked(false);
    EXPECT_EQ(traySheet.removals, 1);
    page.onPaletteClicked(2);
    page.onPaletteClicked(0);
    // The sheet gets both choices in the order of the clicks, the second being the way back from 2
    // to 0.
    EXPECT_EQ(traySheet.palettes, QList<int>({2, 0}));
}

TEST_F(CPreferencesTest, EditOpensTheEditorOnTheSelectedListsFile)
{
    page.onCreate();
    // The pairs take the first name of the list, the last, and two between them, and tie each to
    // the file name that its tab reads.
    const std::pair<const char*, const char*> cases[] = {
        {"ZodUdorevi Start IP", "lantrnst.dat"},
        {"NSLookup Hosts/IPs", "nslookup.dat"},
        {"URL Grabber (What's New)", "geturl.dat"},
        {"IDENT Server Response Name", "identcfg.dat"},
    };
    for (const auto& [name, file] : cases) {
        // The page finds out which list is selected from the text of the control, so setting that
        // text stands for a selection.
        view.texts[CPreferences::HistoryList] = name;
        page.onEditHistory();
        // Taking the path out again leaves the list empty, so that the loop over all the names
        // starts its count at zero.
        EXPECT_EQ(prefsView.editedFiles.takeLast(), dir.path() + "/" + file) << name;
    }
    // Every name of the list opens a file of its own.
    for (const QString& name : prefsView.lists[CPreferences::HistoryList]) {
        view.texts[CPreferences::HistoryList] = name;
        page.onEditHistory();
    }
    // 19 paths that are still 19 without duplicates mean that no two names share a file.
    QStringList files = prefsView.editedFiles;
    files.removeDuplicates();
    EXPECT_EQ(files.size(), 19);
    EXPECT_TRUE(view.messageBoxes.isEmpty());

    // An empty selection and a name that is not in the list are handled alike: one message box
    // each, and the count of opened files stays at 19.
    for (const char* name : {"", "Echo"}) {
        view.texts[CPreferences::HistoryList] = name;
        page.onEditHistory();
    }
    EXPECT_EQ(prefsView.editedFiles.size(), 19);
    const RecordingView::MessageBox cannot{"Cannot edit selection or no current selection.", "Preferences",
                                           PageView::Icon::Exclamation};
    EXPECT_EQ(view.messageBoxes, QList<RecordingView::MessageBox>({cannot, cannot}));
}

TEST_F(CPreferencesTest, TenPointBoldFontIsStoredShownAndPrinted)
{
    page.onCreate();
    // This only opens the dialog. Nothing is stored until the callback is called, which the test
    // does below with the chosen font.
    page.onChangeFont();
    ASSERT_TRUE(prefsView.answerFontDialog);
    EXPECT_EQ(prefsView.dialogFont->family(), FontDescription::defaults().drawnFace());
    EXPECT_EQ(prefsView.dialogFont->pointSize(), 9);

    // Size, weight and face all differ from the defaults the dialog was offered, apart from where
    // the desktop draws the default in this same face.
    QFont chosen("DejaVu Sans Mono");
    chosen.setPointSize(10);
    chosen.setBold(true);
    prefsView.answerFontDialog(chosen);

    EXPECT_EQ(view.texts[CPreferences::PointSize], "10 points");
    EXPECT_EQ(view.texts[CPreferences::FaceName], "DejaVu Sans Mono");
    const QString display = settings.readText("fonts", "display", {});
    // The last number is the point size. The line starts with the height in pixels, negative, then
    // three zeros and the weight, 700 for bold.
    EXPECT_TRUE(display.endsWith(",10")) << display.toStdString();
    EXPECT_TRUE(display.startsWith("-13,0,0,0,700,")) << display.toStdString();
    EXPECT_EQ(settings.readText("fonts", "displayFontName", {}), "DejaVu Sans Mono");

    // What Print and the rich-text panes take from the store.
    const FontDescription stored = FontDescription::readOrRepair(settings);
    EXPECT_EQ(stored.toQFont().pointSize(), 10);
    EXPECT_TRUE(stored.toQFont().bold());
    // 10 points are 200 twentieths of a point; rounding takes out any floating-point error in the
    // size.
    EXPECT_EQ(qRound(stored.toRichTextFont().pointSizeF() * 20), 200);
    EXPECT_TRUE(stored.toRichTextFont().bold());
}

TEST_F(CPreferencesTest, ACancelledFontDialogChangesNothing)
{
    page.onCreate();
    page.onChangeFont();
    ASSERT_TRUE(prefsView.answerFontDialog);
    // Read after onCreate() and before the answer, so whatever creation may have stored is not
    // taken for a change by the dialog.
    const QString before = settings.readText("fonts", "display", {});
    prefsView.answerFontDialog(std::nullopt);
    EXPECT_EQ(settings.readText("fonts", "display", {}), before);
    // The history holds each text the field was given, so a single entry shows that cancelling did
    // not write even the same value again.
    EXPECT_EQ(view.textHistory[CPreferences::PointSize], QStringList{"9 points"});
}

TEST_F(CPreferencesTest, TabsTakeTheNewFontWhenNextShownTheRichTextPaneItsFormat)
{
    // One tab of each sort: HostPage has a plain results pane, CGetHostName a rich-text one. Both
    // take the same stored font, but the rich-text format carries less of it.
    HostPage plain(app);
    CGetHostName lookup(app);
    RecordingView lookupView;
    RecordingResultsPaneView lookupPane;
    lookup.attachView(&lookupView);
    lookup.attachResultsView(&lookupPane);

    QFont chosen("DejaVu Sans");
    chosen.setPointSize(14);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    // Applies the font directly, without the dialog, at 96 dots per inch.
    page.applyFont(chosen, 96);
    EXPECT_FALSE(plain.pane.calls.contains("font")) << "not before the tab is shown";

    // The panes take the font on activation, so neither tab has to be told of the change while it
    // is hidden.
    plain.onActivate();
    lookup.onActivate();
    EXPECT_EQ(plain.pane.font.family(), "DejaVu Sans");
    EXPECT_EQ(plain.pane.font.pointSize(), 14);
    EXPECT_TRUE(plain.pane.font.italic());
    EXPECT_TRUE(plain.pane.font.underline());
    EXPECT_EQ(lookupPane.font.family(), "DejaVu Sans");
    EXPECT_EQ(lookupPane.font.pointSizeF(), 14.0);
    EXPECT_TRUE(lookupPane.font.italic());
    EXPECT_FALSE(lookupPane.font.underline()) << "the character format has no underline";
}

TEST_F(CPreferencesTest, HistoryOffKeepsNewEntriesOutOfTheFiles)
{
    HostPage tool(app);
    // The file that HostPage names in its constructor; it does not exist until an entry is
    // written.
    QFile file(dir.filePath("ping.dat"));
    page.onHistoryClicked(false);
    tool.record("first.example");
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(tool.hostHistory().entries(), QStringList{"first.example"}) << "the list still shows it";

    page.onHistoryClicked(true);
    tool.record("second.example");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // first.example is still in the tab's list, but the file holds just the second entry: turning
    // the history on again does not write what was entered while it was off.
    EXPECT_EQ(file.readAll(), "second.example\r\n");
}

TEST_F(CPreferencesTest, NameServerLookupShowsTheBannerChoiceWhenNextShown)
{
    CGetHostName lookup(app);
    RecordingView lookupView;
    RecordingResultsPaneView lookupPane;
    lookup.attachView(&lookupView);
    lookup.attachResultsView(&lookupPane);
    // The banner starts out shown, as no Banner key has been stored yet.
    lookup.onActivate();
    ASSERT_TRUE(lookup.isBannerShown());

    page.onBannerClicked(false);
    // The click stores the choice, but the lookup tab keeps its state until its next onActivate().
    EXPECT_TRUE(lookup.isBannerShown()) << "not while another tab is shown";
    lookup.onActivate();
    EXPECT_FALSE(lookup.isBannerShown());
    page.onBannerClicked(true);
    // The way back is tested as well, so a tab that could only hide its banner would fail.
    lookup.onActivate();
    EXPECT_TRUE(lookup.isBannerShown());
}

TEST_F(CPreferencesTest, CommandLinePrintsThePreferences)
{
    // The report goes to the page's results pane, which the fixture does not attach.
    RecordingResultsPaneView out;
    page.attachResultsView(&out);
    // These three values differ from what the fixture starts with or can be told apart in the
    // report. The tray, banner and palette lines are left alone and show their defaults.
    app.ttlOption = 1;
    app.historyEnabled = false;
    probed = Path::RawSocket;
    QString error;
    // No arguments means print. The expected text below quotes the stored font line as well as its
    // readable form, where -12 is 9 points at 96 dots per inch.
    ASSERT_TRUE(startFromCommandLine(page, {}, &error));
    EXPECT_EQ(page.resultsText(),
              QString("Results font: Courier New, 9 points (\"-12,0,0,0,400,0,0,0,0,3,2,1,49,9\")\r\n"
                      "Enable Listbox History: off\r\n"
                      "TTL Compatibility: Winsock 2.0\r\n") +
                  CPreferences::Text::kRawSocket +
                  "\r\nMinimize to Taskbar Tray: off\r\n"
                  "Show NSLOOKUP Color Banner: on\r\n"
                  "Colours: System\r\n");
    // The tab takes no arguments, so a word that looks like a palette is refused with the usage
    // line and does not set anything.
    EXPECT_FALSE(startFromCommandLine(page, {"dark"}, &error));
    EXPECT_TRUE(error.startsWith("usage: lanterna preferences")) << error.toStdString();
}

} // namespace
