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
    for (int row = 0; row < table.rowCount(); ++row)
        onRowInserted(row);

    connect(&table, &ResultTable::cleared, this, &QTreeWidget::clear);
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

void ResultListView::onRowInserted(int index)
{
    insertTopLevelItem(index, new QTreeWidgetItem(table_.row(index)));
}

void ResultListView::onCellChanged(int row, int column)
{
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
