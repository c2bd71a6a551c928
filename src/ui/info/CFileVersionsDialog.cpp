#include "ui/info/CFileVersionsDialog.h"

#include "app/FileVersions.h"
#include "app/ResultsPane.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// Wide enough that the program's name and each version start in a column of their own.
constexpr int kTabStopCharacters = 28;
// The program's line reaches its date at the second stop, eight characters more.
constexpr int kWidthCharacters = 2 * kTabStopCharacters + 10;
} // namespace

CFileVersionsDialog::CFileVersionsDialog(const QString& versions, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(FileVersions::kCaption));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* heading = new QLabel(QString::fromLatin1(FileVersions::kHeading), this);
    versions_ = new QPlainTextEdit(this);
    versions_->setReadOnly(true);
    versions_->setLineWrapMode(QPlainTextEdit::NoWrap);
    versions_->setTabStopDistance(versions_->fontMetrics().averageCharWidth() * kTabStopCharacters);
    versions_->setPlainText(ResultsPane::paneText(versions, false));
    versions_->setMinimumWidth(versions_->fontMetrics().averageCharWidth() * kWidthCharacters);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(versions_, 1);
    layout->addWidget(buttons);
}

// The returned pointer is good only until the dialog is closed and deletes itself.
CFileVersionsDialog* CFileVersionsDialog::showVersions(const QString& versions, QWidget* parent)
{
    auto* dialog = new CFileVersionsDialog(versions, parent);
    dialog->open();
    return dialog;
}
