#pragma once

#include "app/ResultsPaneView.h"

#include <memory>

class QPrinter;
class QWidget;

// The dialogs of the results commands, shown over a results pane widget: Find,
// AutoPaste and the print dialog. It keeps the printer between prints, so the
// user's last choices stay.
class ResultsPaneDialogs {
public:
    explicit ResultsPaneDialogs(QWidget* parent);
    ~ResultsPaneDialogs();

    std::optional<QString> runFind(const QStringList& history);
    ResultsPaneView::AutoPasteChoice runAutoPaste(const QString& upper, const QString& lower);
    QPagedPaintDevice* choosePrintTarget(const QString& documentName);

private:
    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
};
