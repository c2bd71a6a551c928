/*
 * Clicks the history editor's buttons by caption and compares the list and the file after each
 * group of clicks. The file stores the oldest entry first while the list shows the newest first,
 * so the expected orders are mirrored. Edits stay in the list until OK writes them.
 */
#include "ui/CHistoryEditorDialog.h"
#include "fixtures/TestFiles.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void press(QWidget& dialog, const QString& caption)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // Only the first button with this caption is clicked, and returning here skips the failure
        // below.
        if (button->text() == caption)
            return button->click();
    }
    FAIL() << "no button " << caption.toStdString();
}

QStringList rows(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

} // namespace

TEST(CHistoryEditorDialogTest, ButtonsEditTheListAndOkWritesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("whois.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a\r\nb\r\nc\r\nd\r\n");
    file.close();

    CHistoryEditorDialog dialog(path);
    EXPECT_EQ(dialog.windowTitle(), "List Box History File Editor");
    EXPECT_EQ(rows(*dialog.list()), QStringList({"d", "c", "b", "a"}));
    dialog.list()->setCurrentRow(0);
    press(dialog, "Down");
    EXPECT_EQ(rows(*dialog.list()), QStringList({"c", "d", "b", "a"}));
    EXPECT_EQ(dialog.list()->currentRow(), 1);
    press(dialog, "Up");
    // The entry is already at the top after the first Up, so this one must change nothing.
    press(dialog, "Up");
    EXPECT_EQ(rows(*dialog.list()), QStringList({"d", "c", "b", "a"}));
    dialog.list()->setCurrentRow(3);
    press(dialog, "Delete");
    EXPECT_EQ(rows(*dialog.list()), QStringList({"d", "c", "b"}));

    // Cancel leaves the edited list in the dialog object, so the OK below can still write it,
    // without the deleted "a".
    press(dialog, "Cancel");
    EXPECT_EQ(readAll(path), "a\r\nb\r\nc\r\nd\r\n");
    press(dialog, "OK");
    EXPECT_EQ(readAll(path), "b\r\nc\r\nd\r\n");
}

TEST(CHistoryEditorDialogTest, UnwritableFileShowsTheMessageAndCloses)
{
    QTemporaryDir dir;
    // A regular file where a folder is needed makes the path below impossible to create, even for
    // a privileged user.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath("file/ping.dat");
    QWidget owner;
    auto* dialog = new CHistoryEditorDialog(path, &owner);
    dialog->open();
    press(*dialog, "OK");
    EXPECT_FALSE(dialog->isVisible());
    // The box is looked up under the owner, not the dialog, so it can outlast the closed dialog.
    const auto boxes = owner.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->windowTitle(), "History File Editor");
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Error: Cannot access file %1.").arg(path));
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Critical);
}
