// The result list view's cell box, the column widths it hands back, and the
// Ping Setup dialog's range check.

#include "ui/icmp/ResultListView.h"
#include "icmp/ResultTable.h"
#include "ui/icmp/CPingSetupDialog.h"
#include "ui/icmp/ResultCellBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

const char* kTimeout = "Timeout: No data received from target host.";

class ResultListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.insertRow(0, QStringList{"10.0.0.1", "48", "3", "64", "0", ""});
        table.insertRow(1, QStringList{"10.0.0.2", "*", "*", "*", "*", kTimeout});
        view.resize(800, 300);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QGuiApplication::clipboard()->clear();
    }
    // Clicks the middle of cell (row, column).
    void click(int row, int column)
    {
        const QRect cell = view.visualRect(view.model()->index(row, column));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    }

    ResultTable table{{{"IP", 118}, {"Bytes", 50}, {"msec", 44}, {"TTL", 40}, {"Type", 64}, {"Status", 400}}};
    ResultListView view{table};
};

TEST_F(ResultListViewTest, ClickOnACellOpensItsTextSelectedAndCopies)
{
    click(1, 5);
    ResultCellBox* box = view.cellBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), kTimeout);
    EXPECT_EQ(box->selectedText(), kTimeout);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kTimeout);
    EXPECT_EQ(view.currentIndex().row(), 1);
    // Over the cell, inside the view.
    const QRect cell = view.visualRect(view.model()->index(1, 5));
    EXPECT_EQ(box->geometry().left(), cell.left() + 4);
    EXPECT_EQ(box->geometry().top(), cell.top());
    EXPECT_LE(box->geometry().right(), view.viewport()->width());
}

TEST_F(ResultListViewTest, EscClosesTheBoxAndLeavesTheCell)
{
    click(0, 1);
    QPointer<ResultCellBox> box = view.cellBox();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(view.hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 1000));
    EXPECT_EQ(table.cell(0, 1), "48");
    EXPECT_EQ(view.topLevelItem(0)->text(1), "48");
}

TEST_F(ResultListViewTest, EnterClosesTheBoxWithoutReachingTheWindow)
{
    bool windowSawEnter = false;
    struct Watch : QObject {
        bool* seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
                *seen = true;
            return false;
        }
    } watch;
    watch.seen = &windowSawEnter;
    view.installEventFilter(&watch);
    click(0, 0);
    QPointer<ResultCellBox> box = view.cellBox();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 1000));
    EXPECT_FALSE(windowSawEnter);
    EXPECT_EQ(table.cell(0, 0), "10.0.0.1");
}

TEST_F(ResultListViewTest, NothingOpensBelowTheRowsOrOnANarrowColumn)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, view.viewport()->height() - 5));
    EXPECT_EQ(view.cellBox(), nullptr);

    view.header()->resizeSection(2, 4);
    EXPECT_EQ(table.columnWidth(2), 4);
    EXPECT_FALSE(view.openCellBox(0, 2));
    view.header()->resizeSection(2, 5);
    EXPECT_TRUE(view.openCellBox(0, 2));
}

TEST_F(ResultListViewTest, ACellRightOfTheViewIsScrolledIntoSightFirst)
{
    // "Status" starts 316 pixels in, beyond a view 250 wide.
    view.resize(250, 300);
    ASSERT_TRUE(view.openCellBox(1, 5));
    ResultCellBox* box = view.cellBox();
    ASSERT_NE(box, nullptr);
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);
    EXPECT_GE(box->geometry().left(), 0);
    EXPECT_LT(box->geometry().left(), view.viewport()->width());
    EXPECT_LE(box->geometry().right(), view.viewport()->width());
    EXPECT_EQ(box->text(), kTimeout);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kTimeout);
}

TEST_F(ResultListViewTest, ScrollingTakesTheFocusAndClosesTheBoxKeepingTheCell)
{
    click(0, 0);
    QPointer<ResultCellBox> box = view.cellBox();
    ASSERT_NE(box, nullptr);
    view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(view.hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 1000));
    EXPECT_EQ(table.cell(0, 0), "10.0.0.1");
}

TEST_F(ResultListViewTest, DraggedWidthsGoToTheTableAndRowsFollowIt)
{
    view.header()->resizeSection(0, 150);
    EXPECT_EQ(table.columnWidth(0), 150);
    table.setColumnWidth(5, 222);
    EXPECT_EQ(view.header()->sectionSize(5), 222);

    table.insertRow(1, QStringList{"10.0.0.9", "1"});
    EXPECT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.topLevelItem(1)->text(0), "10.0.0.9");
    table.clear();
    EXPECT_EQ(view.topLevelItemCount(), 0);
}

TEST(CPingSetupDialogTest, OutOfRangeValueKeepsTheDialogOpen)
{
    PingSetup values;
    bool editAsked = false;
    CPingSetupDialog dialog(values, [&] { editAsked = true; });
    dialog.open();
    dialog.numberField(1141)->setText("256");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    auto* message = dialog.findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Please enter an integer between 1 and 255.");
    message->accept();

    dialog.numberField(1141)->setText("255");
    dialog.numberField(1143)->setText("1");
    dialog.flagBox(1253)->setChecked(true);
    dialog.findChild<QPushButton*>("1212")->click();
    EXPECT_TRUE(editAsked);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values().ttl, 255);
    EXPECT_EQ(dialog.values().frequency, 1);
    EXPECT_TRUE(dialog.values().autoPingLogAllData);
    EXPECT_EQ(dialog.values().timeout, 3000);
}

} // namespace
