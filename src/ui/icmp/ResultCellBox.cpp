/*
 * Shows a cell's text in a frameless line that closes on losing the focus. Enter and Esc only move
 * the focus to the parent; focusOutEvent() then reports the result, so every way of leaving ends
 * in the same place.
 */
#include "ui/icmp/ResultCellBox.h"

#include <QKeyEvent>

ResultCellBox::ResultCellBox(int row, int column, const QString& text, QWidget* parent)
    : QLineEdit(text, parent), row_(row), column_(column)
{
    setReadOnly(true);
    setFrame(false);
}

bool ResultCellBox::isOwnKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        return event.modifiers().testFlag(Qt::ControlModifier);
    }
}

bool ResultCellBox::event(QEvent* event)
{
    // Taken before the window's shortcuts see them (Enter runs the tab's command there).
    if (event->type() == QEvent::ShortcutOverride && isOwnKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void ResultCellBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Set before the focus moves, because focusOutEvent() reads it to report nullopt.
        cancelled_ = true;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (parentWidget())
            parentWidget()->setFocus();
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && parentWidget()) {
        const int wanted = fontMetrics().horizontalAdvance(text()) + 5;
        resize(std::min(wanted, parentWidget()->width() - x()), height());
    }
    // Accepted even if the line edit ignored the key, so that it does not travel on to the parent.
    event->accept();
}

void ResultCellBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (closed_)
        return;
    // Set before the signal, as deletion is deferred and a second focus loss must not report
    // again.
    closed_ = true;
    emit closed(row_, column_, cancelled_ ? std::nullopt : std::optional<QString>(text()));
    deleteLater();
}
