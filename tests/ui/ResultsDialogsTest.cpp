/*
 * Drives two dialogs as a user would and reads back what they return. The tests find buttons by
 * caption and labels by type through the widget tree, so they depend on the texts and their order.
 * One test edits the find text and accepts; the other clicks each AutoPaste button and checks the
 * choice it leaves.
 */
#include "ui/CAutoPasteDialog.h"
#include "ui/CFindDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Lowers which at each caption match and returns the button that finds it at 0. For ">>" with 1,
// the first match brings it to 0 and the second is returned. Too few matches give null.
QPushButton* buttonNamed(QWidget& dialog, const QString& caption, int which = 0)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == caption && which-- == 0)
            return button;
    }
    return nullptr;
}

QStringList labelTexts(QWidget& dialog)
{
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

} // namespace

TEST(CFindDialogTest, OffersTheHistoryAndReturnsTheTypedText)
{
    CFindDialog dialog({"newest", "older"});
    EXPECT_EQ(dialog.windowTitle(), "Find");
    EXPECT_EQ(labelTexts(dialog), QStringList({"Find what:", "Press F3 to find next occurences."}));
    EXPECT_EQ(dialog.comboBox()->count(), 2);
    EXPECT_EQ(dialog.text(), "newest");
    QPushButton* findFirst = buttonNamed(dialog, "Find First");
    ASSERT_NE(findFirst, nullptr);
    EXPECT_TRUE(findFirst->isDefault());
    ASSERT_NE(buttonNamed(dialog, "Cancel"), nullptr);

    dialog.comboBox()->setEditText("typed text");
    findFirst->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.text(), "typed text");
}

TEST(CAutoPasteDialogTest, EachButtonMakesItsChoice)
{
    using Choice = CAutoPasteDialog::Choice;
    const struct {
        const char* caption;
        int which;
        Choice choice;
    } cases[] = {
        {">>", 0, Choice::Upper},
        {">>", 1, Choice::Lower},
        {"Clear AutoPaste", 0, Choice::Clear},
        {"Cancel", 0, Choice::Cancel},
    };
    // A new dialog per case keeps one click's choice from showing up in the next.
    for (const auto& c : cases) {
        CAutoPasteDialog dialog("selected", "typed");
        EXPECT_EQ(dialog.windowTitle(), "AutoPaste Host/IP Selection");
        EXPECT_EQ(labelTexts(dialog), QStringList({"Select text to place in AutoPaste"}));
        const auto fields = dialog.findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields[0]->text(), "selected");
        EXPECT_EQ(fields[1]->text(), "typed");
        EXPECT_TRUE(fields[0]->isReadOnly() && fields[1]->isReadOnly());
        QPushButton* button = buttonNamed(dialog, c.caption, c.which);
        ASSERT_NE(button, nullptr) << c.caption;
        button->click();
        EXPECT_EQ(dialog.choice(), c.choice) << c.caption << c.which;
    }
}
