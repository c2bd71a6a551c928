#pragma once

#include <QLineEdit>
#include <optional>

// The box that a click on a cell of a result list view opens over the cell: a
// read-only line with the cell's text, all selected, for copying. It handles
// Enter, Esc, Delete and Ctrl keys itself, so they never reach the tab. When it
// loses the focus it reports its text (none after Esc) and goes.
class ResultCellBox : public QLineEdit {
    Q_OBJECT
public:
    ResultCellBox(int row, int column, const QString& text, QWidget* parent);

    int row() const { return row_; }
    int column() const { return column_; }
    bool isCancelled() const { return cancelled_; }

signals:
    // `text` is nullopt when Esc ended the box.
    void closed(int row, int column, const std::optional<QString>& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static bool isOwnKey(const QKeyEvent& event);

    int row_;
    int column_;
    bool cancelled_ = false;
    bool closed_ = false;
};
