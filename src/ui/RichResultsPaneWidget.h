#pragma once

#include "ui/TextPaneView.h"

#include <QTextEdit>

class QMenu;

// The rich-text results pane (Name Server Lookup, Whois), with its right-click
// menu "&Copy" / "Select &All", shown when the right button is released.
class RichResultsPaneWidget : public TextPaneView<QTextEdit> {
    Q_OBJECT
public:
    explicit RichResultsPaneWidget(QWidget* parent = nullptr);

    QMenu* contextMenu() const { return menu_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* menu_;
};
