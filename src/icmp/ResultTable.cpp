/*
 * Holds a list's cells and column widths as plain data and emits a signal after each change is
 * stored, so a directly connected slot reads the new state. Rows given as a list go through the
 * single-cell insert and then setCell(), and loaded widths go through setColumnWidth(), so both
 * send the same signals as single edits.
 */
#include "icmp/ResultTable.h"

#include "app/SettingsStore.h"

#include <algorithm>

namespace {
QString widthKey(int column)
{
    return QStringLiteral("colWidth%1").arg(column);
}
} // namespace

ResultTable::ResultTable(QList<Column> columns, QObject* parent)
    : QObject(parent), columns_(std::move(columns))
{
    for (const Column& column : columns_)
        widths_.append(column.defaultWidth);
}

QString ResultTable::cell(int row, int column) const
{
    // value() yields an empty string for a row or column out of range, so a caller need not check
    // the indexes first.
    return rows_.value(row).value(column);
}

void ResultTable::clear()
{
    rows_.clear();
    emit cleared();
}

int ResultTable::insertRow(int index, const QString& firstCell)
{
    // With three rows, -1 becomes 0 and 9 becomes 3; the signal and the return value carry the
    // corrected index.
    index = std::clamp(index, 0, rowCount());
    QStringList cells(columnCount());
    // Needs at least one column, since the row is created with exactly columnCount() cells.
    cells[0] = firstCell;
    rows_.insert(index, cells);
    emit rowInserted(index);
    return index;
}

int ResultTable::insertRow(int index, const QStringList& cells)
{
    index = insertRow(index, cells.value(0));
    // Column 0 is already set by the call above, and cells beyond the last column are dropped.
    for (int column = 1; column < std::min(columnCount(), int(cells.size())); ++column)
        setCell(index, column, cells.at(column));
    return index;
}

void ResultTable::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    rows_[row][column] = text;
    emit cellChanged(row, column);
}

void ResultTable::setColumnWidth(int column, int width)
{
    // An unchanged width emits nothing, so a view that sets the same width again in response to
    // the signal causes no loop.
    if (column < 0 || column >= columnCount() || widths_.at(column) == width)
        return;
    widths_[column] = width;
    emit columnWidthChanged(column, width);
}

void ResultTable::readWidths(const SettingsStore& settings, const QString& section)
{
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, settings.readInt(section, widthKey(column), columns_.at(column).defaultWidth));
}

void ResultTable::writeWidths(SettingsStore& settings, const QString& section) const
{
    // Only widths that changed: a width given for this run only is not made lasting.
    for (int column = 0; column < columnCount(); ++column) {
        const int stored = settings.readInt(section, widthKey(column), columns_.at(column).defaultWidth);
        if (widths_.at(column) != stored)
            settings.writeInt(section, widthKey(column), widths_.at(column));
    }
}
