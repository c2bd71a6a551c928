#pragma once

#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>

#include "ui/icmp/ResultCellBox.h"
class ResultTable;

// The list view of a tab's results: the rows of a ResultTable under one
// header row, read-only. A click on a cell opens a selectable box over it and
// copies the cell's text to the clipboard. Dragged column widths go back to
// the table, which the tab saves.
//
// Rows are shown in batches, at most one per kBatchInterval: a row that comes
// after a quiet spell shows at once, the rows that follow it within the
// interval show together when it ends. A fast set so costs one layout and
// repaint per interval, not one per row. The rows shown are always the table's
// first rows; the ones behind them wait for their batch.
class ResultListView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kCellBoxId = 601;
    // A column this narrow or narrower cannot be opened.
    static constexpr int kNarrowestOpenable = 4;
    static constexpr std::chrono::milliseconds kBatchInterval{40};

    explicit ResultListView(ResultTable& table, QWidget* parent = nullptr);
    ~ResultListView() override;

    // The open box, or null.
    ResultCellBox* cellBox() const { return cellBox_; }
    // Opens the box over cell (`row`, `column`), showing any rows that wait
    // first; false when it cannot open.
    bool openCellBox(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onCleared();
    void onRowInserted(int index);
    void onBatchEnded();
    // Shows the rows that wait for their batch, at once.
    void showWaitingRows();
    void onCellChanged(int row, int column);
    void onBoxClosed(int row, int column, const std::optional<QString>& text);
    void takeFocusBeforeScrolling();

    ResultTable& table_;
    QPointer<ResultCellBox> cellBox_;
    // Runs for the interval after a batch was shown.
    QTimer batchTimer_;
};
