/*
 * Keeps tab stops at a fixed number of columns by recomputing their pixel distance whenever the
 * column count or the font changes.
 */
#include "ui/ResultsPaneWidget.h"

#include <QFontMetricsF>

ResultsPaneWidget::ResultsPaneWidget(QWidget* parent) : TextPaneView<QPlainTextEdit>(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void ResultsPaneWidget::setTabStopColumns(int columns)
{
    tabStopColumns_ = columns;
    applyTabStops();
}

void ResultsPaneWidget::setPaneFont(const QFont& font)
{
    TextPaneView<QPlainTextEdit>::setPaneFont(font);
    applyTabStops();
}

void ResultsPaneWidget::applyTabStops()
{
    // With 8 columns and an average width of 7.5, stops are 60 pixels apart.
    if (tabStopColumns_ > 0)
        setTabStopDistance(tabStopColumns_ * QFontMetricsF(font()).averageCharWidth());
}
