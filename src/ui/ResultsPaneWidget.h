#pragma once

#include "ui/TextPaneView.h"

#include <QPlainTextEdit>

// The results pane of a tool tab: plain text in the results font, no line wrap.
class ResultsPaneWidget : public TextPaneView<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit ResultsPaneWidget(QWidget* parent = nullptr);

    // Puts a tab stop every `columns` average characters of the pane's font,
    // kept when the font changes; 0 leaves Qt's default distance.
    void setTabStopColumns(int columns);

    void setPaneFont(const QFont& font) override;

private:
    void applyTabStops();

    int tabStopColumns_ = 0;
};
