#include "ui/TabFactory.h"
#include "ui/PreferencesWidget.h"

#include "app/AppContext.h"
#include "app/CPreferences.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"
#include "fixtures/EventLoopWait.h"
#include "ui/AppearancePalette.h"
#include "ui/CMainSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PreferencesWidgetTest : public ::testing::Test {
protected:
    PreferencesWidgetTest()
    {
        tab = TabFactory::makeTab<PreferencesWidget>(std::make_unique<CPreferences>(app));
        tab.page->attachView(tab.widget.get());
        tab.page->onCreate();
        widget().show();
    }
    PreferencesWidget& widget() { return static_cast<PreferencesWidget&>(*tab.widget); }
    QPushButton* pushButton(int id) { return qobject_cast<QPushButton*>(widget().control(id)); }

    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    TabFactory::Tab tab;
};

TEST_F(PreferencesWidgetTest, EditOpensTheEditorOnTheSelectedFile)
{
    // The file has to exist before Edit is clicked, since the test expects the editor to list what
    // is already in it.
    QFile file(dir.filePath("lantrnst.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("10.0.0.1\r\n10.0.0.9\r\n");
    file.close();

    auto* list = qobject_cast<QComboBox*>(widget().control(CPreferences::HistoryList));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->currentText(), "NSLookup Hosts/IPs");
    list->setCurrentIndex(list->findText("ZodUdorevi Start IP"));
    QTest::mouseClick(pushButton(CPreferences::EditHistory), Qt::LeftButton);

    CHistoryEditorDialog* editor = widget().historyEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->filePath(), dir.filePath("lantrnst.dat"));
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(editor->list()->count(), 2);
    EXPECT_EQ(editor->list()->item(0)->text(), "10.0.0.9");
    editor->reject();
    // The editor need not be gone as soon as reject() returns, so the test lets events run until
    // the widget no longer reports one.
    EXPECT_TRUE(waitUntil([&] { return !widget().historyEditor(); }));
}

TEST_F(PreferencesWidgetTest, TheFontDialogsTenPointBoldIsStoredAndShown)
{
    QTest::mouseClick(pushButton(CPreferences::ChangeFont), Qt::LeftButton);
    QFontDialog* dialog = widget().fontDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible()) << "open, not run in a loop of its own";
    EXPECT_EQ(dialog->currentFont().pointSize(), 9);

    QFont chosen("DejaVu Sans Mono");
    chosen.setPointSize(10);
    chosen.setBold(true);
    dialog->setCurrentFont(chosen);
    dialog->accept();

    const QString display = store.readText("fonts", "display", {});
    // The stored font is a comma-separated list that ends with the point size. Field 4, counted
    // from 0, is the weight, and 700 is QFont::Bold.
    EXPECT_TRUE(display.endsWith(",10")) << display.toStdString();
    EXPECT_EQ(display.section(',', 4, 4), "700");
    EXPECT_EQ(store.readText("fonts", "displayFontName", {}), "DejaVu Sans Mono");
    EXPECT_EQ(widget().controlText(CPreferences::PointSize), "10 points");
    EXPECT_EQ(widget().controlText(CPreferences::FaceName), "DejaVu Sans Mono");
}

TEST_F(PreferencesWidgetTest, AMissingFaceShowsTheDrawnOneAndTheDialogOpensOnIt)
{
    // Fixed pitch, a face no desktop has: the label and the dialog name the face drawn
    // instead, so that OK at once keeps the panes fixed-pitch, and the store keeps the choice.
    const QString missing = "Lanterna No Such Face";
    store.writeText("fonts", "display", "-12,0,0,0,400,0,0,0,0,3,2,1,49,9");
    store.writeText("fonts", "displayFontName", missing);
    tab.page->onCreate();
    EXPECT_EQ(widget().controlText(CPreferences::FaceName), "DejaVu Sans Mono");

    QTest::mouseClick(pushButton(CPreferences::ChangeFont), Qt::LeftButton);
    QFontDialog* dialog = widget().fontDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentFont().family(), "DejaVu Sans Mono");
    EXPECT_EQ(store.readText("fonts", "displayFontName", {}), missing);

    dialog->accept();
    EXPECT_EQ(store.readText("fonts", "displayFontName", {}), "DejaVu Sans Mono");
    EXPECT_EQ(store.readText("fonts", "display", {}).section(',', 12, 12), "49") << "still fixed pitch";
}

TEST_F(PreferencesWidgetTest, ClicksReachTheSharedValuesButTheTabSettingABoxDoesNot)
{
    widget().setChecked(CPreferences::EnableHistory, false);
    // The default of -1 is never a stored box state, so reading it back proves that the key was
    // not written.
    EXPECT_EQ(store.readInt("Preferences", "SavePreviousEntries", -1), -1);

    const std::pair<int, const char*> boxes[] = {{CPreferences::EnableHistory, "SavePreviousEntries"},
                                                 {CPreferences::ShowBanner, "Banner"}};
    for (const auto& [id, key] : boxes) {
        // Each box is checked first, so the click must clear it and store 0 whatever state it
        // started in.
        widget().setChecked(id, true);
        widget().button(id)->click();
        EXPECT_EQ(store.readInt("Preferences", key, -1), 0) << key;
    }
    EXPECT_FALSE(app.historyEnabled);
    EXPECT_FALSE(app.showBanner);

    // The two TTL buttons exclude each other: choosing Other stores 2 and clears Automatic, and
    // choosing Automatic stores 0.
    widget().button(CPreferences::TtlOther)->click();
    EXPECT_EQ(app.ttlOption, 2);
    EXPECT_TRUE(widget().button(CPreferences::TtlOther)->isChecked());
    EXPECT_FALSE(widget().button(CPreferences::TtlAutomatic)->isChecked());
    widget().button(CPreferences::TtlAutomatic)->click();
    EXPECT_EQ(store.readInt("Preferences", "TTLOption", -1), 0);
}

// A main window with the real Preferences tab and a tray, as a desktop with one has.
class PreferencesInWindowTest : public ::testing::Test {
protected:
    PreferencesInWindowTest()
    {
        // Set before the window is built, so that the tab finds the option on and its box starts
        // out checked.
        app.minimizeToTray = true;
        sheet = std::make_unique<CMainSheet>(app, factory);
        // Stands in for the desktop's own answer, so the tests behave the same where there is no
        // tray.
        sheet->setTrayAvailability([] { return true; });
        sheet->show();
        sheet->tabWidget()->setCurrentIndex(TabCatalog::Preferences);
    }
    // The palette belongs to the whole application and outlives the window, so it is set back for
    // the tests that follow.
    ~PreferencesInWindowTest() override { AppearancePalette::apply(AppearancePalette::System); }
    PreferencesWidget& widget() const
    {
        // The cast relies on the tab index being the catalogue number and on the factory making
        // the real widget for it.
        return static_cast<PreferencesWidget&>(*sheet->tabWidget()->widget(TabCatalog::Preferences));
    }
    QSystemTrayIcon* tray() const { return sheet->findChild<QSystemTrayIcon*>(); }
    void minimize()
    {
        sheet->showMinimized();
        // The condition is never true, so this only lets events run for a short while, giving the
        // window time to react to being minimized.
        waitUntil([] { return false; }, 50);
    }

    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    AppContext app{store, dir.path() + "/"};
    TabFactory factory{app};
    // Declared last so that the window is destroyed before the factory, context and store it was
    // built on.
    std::unique_ptr<CMainSheet> sheet;
};

TEST_F(PreferencesInWindowTest, ClearingMinimizeToTrayRemovesTheIconAndShowsTheWindow)
{
    QAbstractButton* box = widget().button(CPreferences::MinimizeToTray);
    ASSERT_TRUE(box->isChecked());
    minimize();
    ASSERT_TRUE(tray()->isVisible());
    // The first minimize is checked for the icon; the window is then restored and minimized again
    // to reach the hidden state that clearing the box must undo.
    sheet->showNormal();
    minimize();
    ASSERT_TRUE(waitUntil([&] { return sheet->isHidden(); }));

    // With the icon gone, a window hidden in the tray could never come back.
    box->click();
    EXPECT_FALSE(tray()->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(store.readInt("Preferences", "MinimizeToTray", -1), 0);

    // Back on, the next minimize puts the icon in the tray again.
    box->click();
    minimize();
    EXPECT_TRUE(tray()->isVisible());
}

TEST_F(PreferencesInWindowTest, ColoursApplyToTheWholeWindowAtOnceAndAtTheNextStart)
{
    // Read while the system colours are still in force, to compare with after switching back.
    const QColor desktop = QApplication::palette().color(QPalette::Window);
    widget().button(CPreferences::PaletteDark)->click();
    const QColor dark = AppearancePalette::palette(AppearancePalette::Dark).color(QPalette::Window);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), dark);
    // The application's palette is checked at once, but the window takes over the new one through
    // events and so is given time.
    EXPECT_TRUE(waitUntil([&] { return sheet->palette().color(QPalette::Window) == dark; }, 1000));
    EXPECT_EQ(store.readInt("Preferences", "Palette", -1), 2);

    widget().button(CPreferences::PaletteSystem)->click();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), desktop);

    // Switching back to System has just changed the choice, so dark is written to the store by
    // hand, as an earlier run would have left it.
    store.writeInt("Preferences", "Palette", 2);
    // The old window goes first, so that two never exist together and the dark palette can only
    // come from building the new one.
    sheet.reset();
    sheet = std::make_unique<CMainSheet>(app, factory);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), dark);
    sheet->tabWidget()->setCurrentIndex(TabCatalog::Preferences);
    EXPECT_TRUE(widget().button(CPreferences::PaletteDark)->isChecked());
}

} // namespace
