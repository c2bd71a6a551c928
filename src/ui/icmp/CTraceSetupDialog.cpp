/*
 * Shows a TraceSetup for editing, with a line edit for each entry of kNumberFields and one check
 * box. OK passes the entered texts to TraceSetup::accept(), which answers with either a complete
 * setup or a refusal naming the field. Only a complete setup replaces values_ and closes the
 * dialog.
 */
#include "ui/icmp/CTraceSetupDialog.h"

#include "icmp/TraceTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

CTraceSetupDialog::CTraceSetupDialog(const TraceSetup& values, QWidget* parent)
    : QDialog(parent), values_(values)
{
    setWindowTitle(tr("TraceRoute Setup"));
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        const TraceSetup::Field& field = TraceSetup::kNumberFields[i];
        numbers_[i] = new QLineEdit(QString::number(values.*field.value), this);
        // The control id doubles as the object name, so a field can also be found with
        // findChild().
        numbers_[i]->setObjectName(QString::number(field.controlId));
        form->addRow(tr(field.label), numbers_[i]);
    }
    dontFragment_ = new QCheckBox(tr(TraceSetup::kDontFragment.label), this);
    dontFragment_->setObjectName(QString::number(TraceSetup::kDontFragment.controlId));
    dontFragment_->setChecked(values.*TraceSetup::kDontFragment.value);
    form->addRow(dontFragment_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTraceSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTraceSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Searches by table position, as numbers_ is filled in the order of kNumberFields. An id outside
// the table gives null.
QLineEdit* CTraceSetupDialog::numberField(int controlId) const
{
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        if (TraceSetup::kNumberFields[i].controlId == controlId)
            return numbers_[i];
    }
    return nullptr;
}

void CTraceSetupDialog::accept()
{
    TraceSetup entered = values_;
    // Set before the check, because the setup that comes out of it replaces values_ as a whole.
    entered.*TraceSetup::kDontFragment.value = dontFragment_->isChecked();
    // The texts are fetched by control id through the callback. Each id asked for has to be in
    // kNumberFields, since the field found is used directly.
    const auto checked =
        TraceSetup::accept(entered, [this](int controlId) { return numberField(controlId)->text(); });
    if (const auto* refusal = std::get_if<TraceSetup::Refusal>(&checked)) {
        auto* box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(TraceTexts::kCaption),
                                    refusal->message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QLineEdit* wrong = numberField(refusal->controlId);
        // The message does not block, so moving the focus waits for its finished signal. The field
        // is the connection's context, so nothing runs if it has been deleted by then.
        connect(box, &QMessageBox::finished, wrong, [wrong] {
            wrong->setFocus();
            wrong->selectAll();
        });
        box->open();
        return;
    }
    // No refusal was found above, so the result holds a TraceSetup. It is stored before
    // QDialog::accept() so that whoever handles the accepted signal reads the new values.
    values_ = std::get<TraceSetup>(checked);
    QDialog::accept();
}
