/*
 * Runs the Find, AutoPaste and print dialogs without a nested event loop. Each public call creates
 * its dialog as a child of parent_ and passes it to open() with a handler that turns the result
 * code into the answer for `done`. The printer is made at the first print and reused afterwards.
 */
#include "ui/ResultsPaneDialogs.h"

#include "ui/CAutoPasteDialog.h"
#include "ui/CFindDialog.h"

#include <QPrintDialog>
#include <QPrinter>

ResultsPaneDialogs::ResultsPaneDialogs(QWidget* parent) : parent_(parent)
{
}

// parent_ deletes its child dialogs too, but that can be after this object and its printer are
// gone, as when this is a member of the parent widget. A print dialog that has already been
// deleted leaves a null pointer here, and deleting that does nothing.
ResultsPaneDialogs::~ResultsPaneDialogs()
{
    // An open print dialog edits the printer, so it goes before the printer.
    delete printDialog_;
}

void ResultsPaneDialogs::open(QDialog* dialog, std::function<void(int result)> finished)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With this object as the context, the connection ends when it is destroyed. The dialog is
    // still alive while the handler runs, so handlers may read its fields.
    connect(dialog, &QDialog::finished, this, std::move(finished));
    dialog->open();
}

void ResultsPaneDialogs::runFind(const QStringList& history, std::function<void(std::optional<QString>)> done)
{
    auto* dialog = new CFindDialog(history, parent_);
    open(dialog, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? std::optional(dialog->text()) : std::nullopt);
    });
}

void ResultsPaneDialogs::runAutoPaste(const QString& upper, const QString& lower,
                                      std::function<void(ResultsPaneView::AutoPasteChoice)> done)
{
    auto* dialog = new CAutoPasteDialog(upper, lower, parent_);
    // The result code is ignored: choice() is passed on however the dialog was closed.
    open(dialog, [dialog, done = std::move(done)](int) { done(dialog->choice()); });
}

void ResultsPaneDialogs::choosePrintTarget(const QString& documentName,
                                           std::function<void(QPagedPaintDevice*)> done)
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(documentName);
    // The printer is kept between prints, so the range of the last print is reset here.
    printer_->setPrintRange(QPrinter::AllPages);
    printDialog_ = new QPrintDialog(printer_.get(), parent_);
    printDialog_->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    open(printDialog_, [this, done = std::move(done)](int result) {
        if (result != QDialog::Accepted) {
            done(nullptr);
            return;
        }
        // Printing to a file writes a PDF document into the file the dialog asked for.
        if (!printer_->outputFileName().isEmpty())
            printer_->setOutputFormat(QPrinter::PdfFormat);
        // The device stays owned by this object, and the next print sets it up anew.
        done(printer_.get());
    });
}
