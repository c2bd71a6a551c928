// The result list view's cell box, the column widths it hands back, the
// batches in which it shows rows, and the Ping Setup dialog's range check.

#include "ui/icmp/ResultListView.h"
#include "icmp/ResultTable.h"
#include "ui/icmp/CPingSetupDialog.h"
#include "ui/icmp/ResultCellBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Row 1 carries this text in column 5. The box's text, its selection and the clipboard are all
// compared with it.
const char* kTimeout = "Timeout: No data received from target host.";

// A table that holds a reply and a time-out before its view is made, so that
// the view starts with both rows shown.
struct TwoRows {
    // The member table is built before this body runs, although it is declared below it, so the
    // inserts find all six columns in place.
    TwoRows()
    {
        table.insertRow(0, QStringList{"10.0.0.1", "48", "3", "64", "0", ""});
        table.insertRow(1, QStringList{"10.0.0.2", "*", "*", "*", "*", kTimeout});
    }
    // The widths add up to 716 pixels, and columns 0 to 4 take 118 + 50 + 44 + 40 + 64 = 316 of
    // them. Several tests rest on these sums, so a changed width has to be followed there.
    ResultTable table{{{"IP", 118}, {"Bytes", 50}, {"msec", 44}, {"TTL", 40}, {"Type", 64}, {"Status", 400}}};
};

// TwoRows is a base and not a member because bases are constructed before members and destroyed
// after them. The table is therefore filled before the view is made and outlives it.
class ResultListViewTest : public ::testing::Test, protected TwoRows {
protected:
    void SetUp() override
    {
        // At 800 pixels the 716 pixels of columns fit, so click() can reach column 5 without
        // scrolling.
        view.resize(800, 300);
        view.show();
        // The focus checks need an active window, since hasFocus() is false for widgets in an
        // inactive one.
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // The clipboard is shared by the whole process, so text left by an earlier test could
        // otherwise pass for a copy made here.
        QGuiApplication::clipboard()->clear();
    }
    // Clicks the middle of cell (row, column).
    void click(int row, int column)
    {
        // visualRect() answers in viewport coordinates, which is why the click goes to the
        // viewport and not to the view. The cell must exist and be in sight.
        const QRect cell = view.visualRect(view.model()->index(row, column));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    }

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
    // The box starts 4 pixels inside the cell and level with its top. Both rectangles are in
    // viewport coordinates, so they compare directly.
    EXPECT_EQ(box->geometry().left(), cell.left() + 4);
    EXPECT_EQ(box->geometry().top(), cell.top());
    EXPECT_LE(box->geometry().right(), view.viewport()->width());
}

TEST_F(ResultListViewTest, EscClosesTheBoxAndLeavesTheCell)
{
    click(0, 1);
    // QPointer turns null when the box is destroyed, which lets the test watch it go without
    // touching a dead object.
    QPointer<ResultCellBox> box = view.cellBox();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(view.hasFocus());
    // The focus is back at once, but the box may be deleted only when the event loop runs. The
    // wait ends as soon as the box is gone, with 1000 ms as the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 1000));
    EXPECT_EQ(table.cell(0, 1), "48");
    EXPECT_EQ(view.topLevelItem(0)->text(1), "48");
}

TEST_F(ResultListViewTest, EnterClosesTheBoxWithoutReachingTheWindow)
{
    bool windowSawEnter = false;
    // Qt hands a key press that a widget ignores on to its parent, so a filter on the view notices
    // an Enter that the box let through.
    struct Watch : QObject {
        bool* seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
                *seen = true;
            // Returning false passes the event on, so watching does not change what the view does
            // with it.
            return false;
        }
    } watch;
    // The pointer has no initial value and must be set before the filter is installed.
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
    // Two rows end far above this point, and x = 20 lies within column 0, so it is the row that is
    // missing here and not the column.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, view.viewport()->height() - 5));
    EXPECT_EQ(view.cellBox(), nullptr);

    // The limit lies between 4 and 5 pixels: at 4 openCellBox() refuses, at 5 it opens the box.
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
    // The box is opened by a direct call because click() needs a cell that is already in sight.
    ASSERT_TRUE(view.openCellBox(1, 5));
    ResultCellBox* box = view.cellBox();
    ASSERT_NE(box, nullptr);
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);
    EXPECT_GE(box->geometry().left(), 0);
    EXPECT_LT(box->geometry().left(), view.viewport()->width());
    // The column is 400 pixels wide and the view 250, so the box has to be cut to the viewport and
    // cannot take the cell's full width.
    EXPECT_LE(box->geometry().right(), view.viewport()->width());
    EXPECT_EQ(box->text(), kTimeout);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kTimeout);
}

TEST_F(ResultListViewTest, ScrollingTakesTheFocusAndClosesTheBoxKeepingTheCell)
{
    click(0, 0);
    QPointer<ResultCellBox> box = view.cellBox();
    ASSERT_NE(box, nullptr);
    // The columns fit in the view, so the bar may have nowhere to go. triggerAction() emits
    // actionTriggered even when the value stays the same, which setValue() would not do.
    view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_TRUE(view.hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 1000));
    EXPECT_EQ(table.cell(0, 0), "10.0.0.1");
}

TEST_F(ResultListViewTest, DraggedWidthsGoToTheTableAndRowsFollowIt)
{
    view.header()->resizeSection(0, 150);
    EXPECT_EQ(table.columnWidth(0), 150);
    // Now the other way round: a width set in the table must reach the header.
    table.setColumnWidth(5, 222);
    EXPECT_EQ(view.header()->sectionSize(5), 222);

    // A row with two cells for six columns is accepted. It goes between the two shown rows and
    // appears without a wait.
    table.insertRow(1, QStringList{"10.0.0.9", "1"});
    EXPECT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.topLevelItem(1)->text(0), "10.0.0.9");
    table.clear();
    EXPECT_EQ(view.topLevelItemCount(), 0);
}

TEST_F(ResultListViewTest, ClearingTheTableClosesTheBoxWithoutWritingItsTextIntoTheNextRows)
{
    // A new set, or an AutoPing tick, clears the table while a box is open.
    click(1, 5);
    QPointer<ResultCellBox> box = view.cellBox();
    ASSERT_NE(box, nullptr);
    table.clear();
    // There is no wait here, unlike after Esc: the box must be gone when clear() returns, before
    // new rows can take its place.
    EXPECT_TRUE(box.isNull());
    EXPECT_TRUE(view.hasFocus());

    // Two rows are needed so that cell (1, 5), where the box was open, exists again and would show
    // a text written late.
    table.insertRow(0, QStringList{"10.0.0.3", "48", "1", "64", "0", ""});
    table.insertRow(1, QStringList{"10.0.0.3", "48", "2", "64", "0", ""});
    // Whatever box is left goes when the focus moves on.
    view.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(table.cell(1, 5), "");
    // The second row may be held back for a batch, so the view is polled before its cell is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.topLevelItemCount() == 2; }, 1000));
    EXPECT_EQ(view.topLevelItem(1)->text(5), "");
}

// The view's rows, cell by cell.
QList<QStringList> shownRows(const ResultListView& view)
{
    QList<QStringList> rows;
    // Only rows the view has already shown are counted. Rows still waiting for a batch are absent
    // from the result.
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < view.columnCount(); ++column)
            cells << view.topLevelItem(row)->text(column);
        rows << cells;
    }
    return rows;
}

QList<QStringList> tableRows(const ResultTable& table)
{
    // The shape matches that of shownRows(), so the two lists compare with ==. They differ as long
    // as rows are waiting.
    QList<QStringList> rows;
    for (int row = 0; row < table.rowCount(); ++row)
        rows << table.row(row);
    return rows;
}

// A row as the Ping tab adds it: column 0 first, then the others one by one.
void addReply(ResultTable& table, int sequence)
{
    // The row enters the table before its other cells are set, so the view has to pick up cells
    // that change after the insert. Columns 3 and 4 are left unset.
    const int row = table.insertRow(table.rowCount(), QStringLiteral("10.0.1.%1").arg(sequence));
    table.setCell(row, 1, "48");
    table.setCell(row, 2, QString::number(sequence));
    table.setCell(row, 5, QStringLiteral("reply %1").arg(sequence));
}

TEST_F(ResultListViewTest, RowsInAQuickRunShowTogetherAfterTheFirst)
{
    // The model emits rowsInserted once for a block of rows, so the spy counts batches. The two
    // starting rows came before it and are not counted.
    QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);
    addReply(table, 1);
    // After a quiet spell a row shows at once.
    EXPECT_EQ(shownRows(view), tableRows(table));
    for (int sequence = 2; sequence <= 100; ++sequence)
        addReply(table, sequence);
    // Two starting rows and the first reply make 3. The loop never returns to the event loop, so
    // the other 99 replies are still waiting.
    EXPECT_EQ(view.topLevelItemCount(), 3);

    ASSERT_TRUE(QTest::qWaitFor([&] { return view.topLevelItemCount() == table.rowCount(); }, 1000));
    EXPECT_EQ(shownRows(view), tableRows(table));
    // One insert for the first reply and one for the 99 that waited.
    EXPECT_EQ(inserted.size(), 2);

    // Once the interval has passed with nothing waiting, the next row shows at once again.
    QTest::qWait(3 * int(ResultListView::kBatchInterval.count()));
    addReply(table, 101);
    EXPECT_EQ(shownRows(view), tableRows(table));
    EXPECT_EQ(inserted.size(), 3);
}

TEST_F(ResultListViewTest, RowsThatComeSteadilyShowWhileTheyComeAtABoundedRate)
{
    QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);
    int sequence = 0;
    int shownWhileComing = 0;
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        addReply(table, ++sequence);
        // The 2 starting rows are taken off. The first reply shows at once and gives 1, so only a
        // batch shown during the run can raise this above 1.
        shownWhileComing = std::max(shownWhileComing, view.topLevelItemCount() - 2);
        if (sequence == 60)
            feed.stop();
    });
    QElapsedTimer clock;
    clock.start();
    feed.start(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feed.isActive(); }, 10000));
    // The time is taken before the last batch is awaited; the allowance of 2 below covers that
    // batch and the first row.
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.topLevelItemCount() == table.rowCount(); }, 1000));

    EXPECT_EQ(shownRows(view), tableRows(table));
    EXPECT_GT(shownWhileComing, 1) << "the rows waited for the end of the run";
    // At most one insert per interval is allowed, plus 2. With an interval of 50 ms and a run of
    // 125 ms, for instance, the division gives 2 and the limit is 4.
    EXPECT_LE(inserted.size(), elapsed / ResultListView::kBatchInterval.count() + 2);
}

TEST_F(ResultListViewTest, WaitingRowsKeepTheirPlaceBehindARowInsertedAmongTheShownOnes)
{
    addReply(table, 1); // shows at once
    addReply(table, 2); // waits
    addReply(table, 3);
    // Three rows are shown and two wait. Row 1 lies among the shown ones, so it appears at once,
    // while replies 2 and 3 move to table rows 4 and 5.
    table.insertRow(1, QStringList{"10.0.0.7", "", "", "", "", "inserted"});
    EXPECT_EQ(view.topLevelItem(1)->text(5), "inserted");
    table.setCell(0, 1, "32");
    EXPECT_EQ(view.topLevelItem(0)->text(1), "32");

    // A box over a waiting row shows the waiting rows first.
    ASSERT_TRUE(view.openCellBox(5, 5));
    EXPECT_EQ(view.cellBox()->text(), "reply 3");
    EXPECT_EQ(shownRows(view), tableRows(table));
}

TEST(CPingSetupDialogTest, OutOfRangeValueKeepsTheDialogOpen)
{
    PingSetup values;
    bool editAsked = false;
    CPingSetupDialog dialog(values, [&] { editAsked = true; });
    // open() returns at once, where exec() would block the test until the dialog closed.
    dialog.open();
    // 256 is one above the upper bound; 255 is entered below and accepted.
    dialog.numberField(1141)->setText("256");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    auto* message = dialog.findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Please enter an integer between 1 and 255.");
    // The message is dismissed first, so that the second accept() starts with no message open.
    message->accept();

    dialog.numberField(1141)->setText("255");
    dialog.numberField(1143)->setText("1");
    dialog.flagBox(1253)->setChecked(true);
    // The desktop notification box stands with the other AutoPing settings, on by default.
    QCheckBox* notify = dialog.flagBox(1254);
    ASSERT_NE(notify, nullptr);
    EXPECT_TRUE(notify->isChecked());
    auto* group = qobject_cast<QGroupBox*>(notify->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "AutoPing Settings");
    notify->setChecked(false);
    // The button is found by its object name, which is its number written as text. The click must
    // run the callback given to the constructor.
    dialog.findChild<QPushButton*>("1212")->click();
    EXPECT_TRUE(editAsked);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values().ttl, 255);
    EXPECT_EQ(dialog.values().frequency, 1);
    EXPECT_TRUE(dialog.values().autoPingLogAllData);
    EXPECT_FALSE(dialog.values().autoPingNotify);
    // No entry touched the timeout, so it keeps its default through the round trip.
    EXPECT_EQ(dialog.values().timeout, 3000);
}

} // namespace
