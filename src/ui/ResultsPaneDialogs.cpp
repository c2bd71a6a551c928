#include "ui/ResultsPaneDialogs.h"

#include "ui/CAutoPasteDialog.h"
#include "ui/CFindDialog.h"

#include <QPrintDialog>
#include <QPrinter>

ResultsPaneDialogs::ResultsPaneDialogs(QWidget* parent) : parent_(parent)
{
}

ResultsPaneDialogs::~ResultsPaneDialogs() = default;

std::optional<QString> ResultsPaneDialogs::runFind(const QStringList& history)
{
    CFindDialog dialog(history, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

ResultsPaneView::AutoPasteChoice ResultsPaneDialogs::runAutoPaste(const QString& upper, const QString& lower)
{
    CAutoPasteDialog dialog(upper, lower, parent_);
    dialog.exec();
    return dialog.choice();
}

QPagedPaintDevice* ResultsPaneDialogs::choosePrintTarget(const QString& documentName)
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName(documentName);
    printer_->setPrintRange(QPrinter::AllPages);
    QPrintDialog dialog(printer_.get(), parent_);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // Printing to a file writes a PDF document into the file the dialog asked for.
    if (!printer_->outputFileName().isEmpty())
        printer_->setOutputFormat(QPrinter::PdfFormat);
    return printer_.get();
}
