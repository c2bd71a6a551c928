#pragma once

#include "ui/TextPaneView.h"

#include <QPlainTextEdit>

// The results pane of a tool tab: plain text in the results font, no line wrap.
class ResultsPaneWidget : public TextPaneView<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit ResultsPaneWidget(QWidget* parent = nullptr);
};
