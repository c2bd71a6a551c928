#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class SettingsStore;

// The rows of a tab's result list view: one per request or hop, six columns,
// with column widths that the view changes when the user drags a divider and
// that the tab keeps in its "colWidth0" ... "colWidth5" settings.
class ResultTable : public QObject {
    Q_OBJECT
public:
    struct Column {
        QString title;
        int defaultWidth;
    };

    explicit ResultTable(QList<Column> columns, QObject* parent = nullptr);

    int columnCount() const { return int(columns_.size()); }
    const Column& column(int index) const { return columns_.at(index); }
    int rowCount() const { return int(rows_.size()); }
    QString cell(int row, int column) const;
    QStringList row(int index) const { return rows_.value(index); }

    void clear();
    // Inserts a row at `index` (kept within 0 ... rowCount()) with the text of
    // column 0; the other cells start empty. Returns the row's index.
    int insertRow(int index, const QString& firstCell);
    void setCell(int row, int column, const QString& text);
    // Inserts `cells` (up to six) as one row.
    int insertRow(int index, const QStringList& cells);

    int columnWidth(int column) const { return widths_.at(column); }
    void setColumnWidth(int column, int width);
    // The widths from "colWidth0" ... in `section`, or the columns' defaults.
    void readWidths(const SettingsStore& settings, const QString& section);
    void writeWidths(SettingsStore& settings, const QString& section) const;

signals:
    void cleared();
    void rowInserted(int index);
    void cellChanged(int row, int column);
    void columnWidthChanged(int column, int width);

private:
    QList<Column> columns_;
    QList<int> widths_;
    QList<QStringList> rows_;
};
