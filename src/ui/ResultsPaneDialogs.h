#pragma once

#include "app/ResultsPaneView.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

// The dialogs of the results commands, shown window-modal over a results pane
// widget: Find, AutoPaste and the print dialog. Each call returns while its
// dialog is open; the answer goes to `done` when the dialog closes, and never
// after this object has gone. It keeps the printer between prints, so the
// user's last choices stay.
class ResultsPaneDialogs : public QObject {
    Q_OBJECT
public:
    explicit ResultsPaneDialogs(QWidget* parent);
    ~ResultsPaneDialogs() override;

    void runFind(const QStringList& history, std::function<void(std::optional<QString>)> done);
    void runAutoPaste(const QString& upper, const QString& lower,
                      std::function<void(ResultsPaneView::AutoPasteChoice)> done);
    void choosePrintTarget(const QString& documentName, std::function<void(QPagedPaintDevice*)> done);

private:
    // Opens `dialog`, deleted once closed; `finished` gets its result code.
    void open(QDialog* dialog, std::function<void(int result)> finished);

    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintDialog> printDialog_;
};
