#include "ui/icmp/ResultListView.h"

#include "icmp/ResultTable.h"
#include "ui/icmp/ResultCellBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

ResultListView::ResultListView(ResultTable& table, QWidget* parent) : QTreeWidget(parent), table_(table)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);
    header()->setSectionsMovable(false);

    QStringList titles;
    for (int column = 0; column < table.columnCount(); ++column)
        titles << table.column(column).title;
    setHeaderLabels(titles);
    for (int column = 0; column < table.columnCount(); ++column)
        header()->resizeSection(column, table.columnWidth(column));
    showWaitingRows();

    batchTimer_.setSingleShot(true);
    batchTimer_.setInterval(kBatchInterval);
    connect(&batchTimer_, &QTimer::timeout, this, &ResultListView::onBatchEnded);
    connect(&table, &ResultTable::cleared, this, &ResultListView::onCleared);
    connect(&table, &ResultTable::rowInserted, this, &ResultListView::onRowInserted);
    connect(&table, &ResultTable::cellChanged, this, &ResultListView::onCellChanged);
    connect(&table, &ResultTable::columnWidthChanged, this,
            [this](int column, int width) { header()->resizeSection(column, width); });
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { table_.setColumnWidth(column, width); });
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, &ResultListView::takeFocusBeforeScrolling);
}

ResultListView::~ResultListView()
{
    // An open box closes when it goes and reports to this view, so it must go
    // while the view is still whole.
    delete cellBox_;
}

void ResultListView::onCleared()
{
    batchTimer_.stop();
    // The box's cell is gone; its text must not land in the row that comes to
    // take the cell's place.
    if (cellBox_) {
        disconnect(cellBox_, &ResultCellBox::closed, this, &ResultListView::onBoxClosed);
        if (cellBox_->hasFocus())
            setFocus(Qt::OtherFocusReason);
        delete cellBox_;
    }
    clear();
}

void ResultListView::onRowInserted(int index)
{
    // A row among the shown ones goes in at once, so that the shown rows stay
    // the table's first rows.
    if (index < topLevelItemCount()) {
        insertTopLevelItem(index, new QTreeWidgetItem(table_.row(index)));
        return;
    }
    if (batchTimer_.isActive())
        return;
    showWaitingRows();
    batchTimer_.start();
}

void ResultListView::onBatchEnded()
{
    // Without rows waiting the spell is quiet, and the next row shows at once.
    if (topLevelItemCount() == table_.rowCount())
        return;
    showWaitingRows();
    batchTimer_.start();
}

void ResultListView::showWaitingRows()
{
    const int shown = topLevelItemCount();
    if (shown >= table_.rowCount())
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(table_.rowCount() - shown);
    for (int row = shown; row < table_.rowCount(); ++row)
        items.append(new QTreeWidgetItem(table_.row(row)));
    insertTopLevelItems(shown, items);
}

void ResultListView::onCellChanged(int row, int column)
{
    // A waiting row takes all its cells when it is shown.
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(column, table_.cell(row, column));
}

void ResultListView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    openCellBox(index.row(), index.column());
}

bool ResultListView::openCellBox(int row, int column)
{
    if (column < 0 || column >= columnCount() || columnWidth(column) <= kNarrowestOpenable)
        return false;
    showWaitingRows();
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    const QModelIndex index = indexFromItem(item, column);
    scrollTo(index);
    const QRect cell = visualRect(index);
    if (cell.isEmpty())
        return false;

    // The box starts at the text inside the cell and ends at the cell's right
    // edge or the view's, whichever comes first.
    const int left = cell.left() + 4;
    const int right = std::min(left + columnWidth(column) - 3, viewport()->width());
    auto* box = new ResultCellBox(row, column, item->text(column), viewport());
    box->setObjectName(QStringLiteral("cellBox%1").arg(kCellBoxId));
    box->setFont(font());
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setGeometry(left, cell.top(), std::max(right - left, 1), cell.height());
    connect(box, &ResultCellBox::closed, this, &ResultListView::onBoxClosed);
    box->show();
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QGuiApplication::clipboard()->setText(box->selectedText());
    cellBox_ = box;
    return true;
}

void ResultListView::onBoxClosed(int row, int column, const std::optional<QString>& text)
{
    if (text)
        table_.setCell(row, column, *text);
}

void ResultListView::wheelEvent(QWheelEvent* event)
{
    takeFocusBeforeScrolling();
    QTreeWidget::wheelEvent(event);
}

void ResultListView::takeFocusBeforeScrolling()
{
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
}
