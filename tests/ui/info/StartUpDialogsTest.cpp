/*
 * Plays several program starts over one settings file and one window to check which start-up
 * dialogs appear. The tips file with two lines is written before each test, and the dialogs are
 * found as children of the window. Position in the tips, the start-up choice and whether the
 * tutorial was shown carry over from one start to the next only through the settings. Closed
 * dialogs have to be really deleted between starts, or the lookups would count them again.
 */
#include "ui/info/StartUpDialogs.h"

#include "app/SettingsStore.h"
#include "fixtures/TestFiles.h"
#include "ui/info/CTipDialog.h"
#include "ui/info/CTutorialSheet.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class StartUpDialogsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    QStringList tips{dir.filePath("tips.txt")};
    QWidget window;
    const QUrl help{"file:///help/activehelp/tutorialhelp.html"};

    void SetUp() override
    {
        ASSERT_TRUE(writeAll(tips.first(), "first tip\nsecond tip\n"));
        window.show();
    }

    QList<CTipDialog*> tipDialogs() const { return window.findChildren<CTipDialog*>(); }
    QList<CTutorialSheet*> tutorials() const { return window.findChildren<CTutorialSheet*>(); }

    // Closes the dialog and lets its deferred deletion run.
    static void closeTip(CTipDialog* dialog, bool showOnStartUp)
    {
        // The box is set before the click because the choice has to be in place when the dialog
        // closes.
        dialog->showOnStartUpBox()->setChecked(showOnStartUp);
        dialog->closeButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(StartUpDialogsTest, FirstStartShowsTheTipThenTheTutorialAndLaterStartsOnlyTheTip)
{
    StartUpDialogs::show(&window, settings, help, tips);
    ASSERT_EQ(tipDialogs().size(), 1);
    CTipDialog* tip = tipDialogs().first();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->tipText(), "first tip");
    EXPECT_TRUE(tip->showOnStartUpBox()->isChecked());
    // The tutorial is held back while the tip is open; it turns up only after closeTip() below.
    EXPECT_TRUE(tutorials().isEmpty());

    tip->nextButton()->click();
    EXPECT_EQ(tip->tipText(), "second tip");
    closeTip(tip, true);
    EXPECT_TRUE(tipDialogs().isEmpty());
    ASSERT_EQ(tutorials().size(), 1);
    EXPECT_TRUE(tutorials().first()->isVisible());
    tutorials().first()->close();
    // Runs the closed tutorial's deferred deletion, so that the check after the next start can
    // only find a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next start: the tip where the last one left off, and no tutorial.
    StartUpDialogs::show(&window, settings, help, tips);
    ASSERT_EQ(tipDialogs().size(), 1);
    // The file has two tips and the second was the last one shown, so the next start wraps round
    // to the first.
    EXPECT_EQ(tipDialogs().first()->tipText(), "first tip");
    closeTip(tipDialogs().first(), true);
    EXPECT_TRUE(tutorials().isEmpty());
}

TEST_F(StartUpDialogsTest, TipsSwitchedOffStayAwayAtStartUpButTheCommandStillShowsThem)
{
    StartUpDialogs::show(&window, settings, help, tips);
    closeTip(tipDialogs().first(), false);
    tutorials().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    StartUpDialogs::show(&window, settings, help, tips);
    // No tip dialog appears because the box was cleared at the first start, and no tutorial
    // because that start has already shown it.
    EXPECT_TRUE(tipDialogs().isEmpty());
    EXPECT_TRUE(tutorials().isEmpty());

    CTipDialog* asked = CTipDialog::showTip(settings, &window, tips);
    EXPECT_TRUE(asked->isVisible());
    // The first start showed the first tip and the second start showed none, so the position has
    // moved on by one only.
    EXPECT_EQ(asked->tipText(), "second tip");
    EXPECT_FALSE(asked->showOnStartUpBox()->isChecked());
    closeTip(asked, true);
    // Closing with the box ticked stores 0, so 0 is the value for showing tips at start-up. The
    // fallback of -1 rules out a missing key.
    EXPECT_EQ(settings.readInt("Tip", "StartUp", -1), 0);
}

TEST_F(StartUpDialogsTest, WithoutATipsFileTheDialogSaysSoAndHasNoNextTip)
{
    // The subdirectory "none" does not exist, so the file cannot be opened.
    CTipDialog* dialog = CTipDialog::showTip(settings, &window, {dir.filePath("none/tips.txt")});
    EXPECT_EQ(dialog->tipText(), TipOfTheDay::Text::kNoFile);
    EXPECT_FALSE(dialog->nextButton()->isEnabled());
    closeTip(dialog, true);
}

} // namespace
