/*
 * Sets up a plain-text-only pane without wrapping and opens its own menu after the base class has
 * handled the right button's release.
 */
#include "ui/RichResultsPaneWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

RichResultsPaneWidget::RichResultsPaneWidget(QWidget* parent)
    : TextPaneView<QTextEdit>(parent), menu_(new QMenu(this))
{
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(false);
    // The focus goes back to the pane after copying, so its selection can still be worked on from
    // the keyboard.
    menu_->addAction(tr("&Copy"), this, [this] {
        copy();
        setFocus(Qt::OtherFocusReason);
    });
    menu_->addAction(tr("Select &All"), this, &QTextEdit::selectAll);
}

void RichResultsPaneWidget::mouseReleaseEvent(QMouseEvent* event)
{
    TextPaneView<QTextEdit>::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        menu_->popup(event->globalPosition().toPoint());
}

void RichResultsPaneWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The pane's own menu opens on the button's release instead.
    event->accept();
}
