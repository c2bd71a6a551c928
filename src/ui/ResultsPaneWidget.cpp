#include "ui/ResultsPaneWidget.h"

ResultsPaneWidget::ResultsPaneWidget(QWidget* parent) : TextPaneView<QPlainTextEdit>(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}
