#pragma once

#include <QPointer>
#include <QTreeWidget>

#include "ui/icmp/ResultCellBox.h"
class ResultTable;

// The list view of a tab's results: the rows of a ResultTable under one
// header row, read-only. A click on a cell opens a selectable box over it and
// copies the cell's text to the clipboard. Dragged column widths go back to
// the table, which the tab saves.
class ResultListView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kCellBoxId = 601;
    // A column this narrow or narrower cannot be opened.
    static constexpr int kNarrowestOpenable = 4;

    explicit ResultListView(ResultTable& table, QWidget* parent = nullptr);
    ~ResultListView() override;

    // The open box, or null.
    ResultCellBox* cellBox() const { return cellBox_; }
    // Opens the box over cell (`row`, `column`); false when it cannot open.
    bool openCellBox(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onRowInserted(int index);
    void onCellChanged(int row, int column);
    void onBoxClosed(int row, int column, const std::optional<QString>& text);
    void takeFocusBeforeScrolling();

    ResultTable& table_;
    QPointer<ResultCellBox> cellBox_;
};
