/*
 * Asks the user for one line of text and lets the caller's `refusal` function decide whether OK
 * may close the dialog. OK runs accept(), which hands response() to that function and reaches
 * QDialog::accept() only if the returned text is empty. Otherwise the text is shown as a warning
 * and the entry keeps what was typed.
 */
#include "ui/services/CWhoisResponseDialog.h"

#include "services/CWhois.h"
#include "services/WhoisTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

CWhoisResponseDialog::CWhoisResponseDialog(std::function<QString(const QString&)> refusal, QWidget* parent)
    : QDialog(parent), refusal_(std::move(refusal))
{
    setWindowTitle(tr(WhoisTexts::kResponseTitle));
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QString::number(CWhois::kResponseEntryId));
    entry_->setMaxLength(CWhois::kMaxResponseLength);
    auto* question = new QLabel(tr(WhoisTexts::kResponseQuestion), this);
    question->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWhoisResponseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWhoisResponseDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(new QLabel(tr(WhoisTexts::kResponseHint), this));
    layout->addWidget(new QLabel(tr(WhoisTexts::kResponseLabel), this));
    layout->addWidget(entry_);
    layout->addWidget(buttons);
}

QString CWhoisResponseDialog::response() const
{
    return entry_->text();
}

void CWhoisResponseDialog::accept()
{
    if (const QString refusal = refusal_(response()); !refusal.isEmpty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), refusal, QMessageBox::Ok, this);
        // The box is opened without blocking, so accept() returns with this dialog still open. The
        // focus goes back to the entry once the box is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, entry_, [this] { entry_->setFocus(); });
        box->open();
        return;
    }
    QDialog::accept();
}
