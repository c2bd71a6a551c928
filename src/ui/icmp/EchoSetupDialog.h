#pragma once

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <array>
#include <variant>

// The setup dialog of an ICMP tab over its settings model `Setup` (TraceSetup,
// ZodUdoreviSetup): a field per number of Setup::kNumberFields and a check box
// per flag of Setup::kFlags. OK refuses an entry with the message
// Setup::accept() gives, puts the focus back on that field and keeps the
// dialog open. Shown with
// open(), never with a nested event loop. It has no signals or slots of its
// own, so it can be a template; each tab names its own with Q_OBJECT.
template <class Setup> class EchoSetupDialog : public QDialog {
public:
    // `title` is the dialog's, `caption` that of its message boxes.
    EchoSetupDialog(const Setup& values, const QString& title, QString caption, QWidget* parent = nullptr)
        : QDialog(parent), values_(values), caption_(std::move(caption))
    {
        setWindowTitle(title);
        auto* form = new QFormLayout;
        for (std::size_t i = 0; i < numbers_.size(); ++i) {
            const typename Setup::Field& field = Setup::kNumberFields[i];
            numbers_[i] = new QLineEdit(QString::number(values.*field.value), this);
            numbers_[i]->setObjectName(QString::number(field.controlId));
            form->addRow(translated(field.label), numbers_[i]);
        }
        for (std::size_t i = 0; i < flags_.size(); ++i) {
            const auto& flag = *Setup::kFlags[i];
            flags_[i] = new QCheckBox(translated(flag.label), this);
            flags_[i]->setObjectName(QString::number(flag.controlId));
            flags_[i]->setChecked(values.*flag.value);
            form->addRow(flags_[i]);
        }

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &EchoSetupDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &EchoSetupDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
    }

    // The values as entered; valid once accepted.
    const Setup& values() const { return values_; }
    // The field of control `controlId`, or null.
    QLineEdit* numberField(int controlId) const
    {
        for (std::size_t i = 0; i < numbers_.size(); ++i) {
            if (Setup::kNumberFields[i].controlId == controlId)
                return numbers_[i];
        }
        return nullptr;
    }
    // The check box of control `controlId`, or null.
    QCheckBox* flagBox(int controlId) const
    {
        for (std::size_t i = 0; i < flags_.size(); ++i) {
            if (Setup::kFlags[i]->controlId == controlId)
                return flags_[i];
        }
        return nullptr;
    }
    QCheckBox* dontFragmentBox() const { return flagBox(Setup::kDontFragment.controlId); }

    void accept() override
    {
        Setup entered = values_;
        for (std::size_t i = 0; i < flags_.size(); ++i)
            entered.*Setup::kFlags[i]->value = flags_[i]->isChecked();
        const auto checked =
            Setup::accept(entered, [this](int controlId) { return numberField(controlId)->text(); });
        if (const auto* refusal = std::get_if<typename Setup::Refusal>(&checked)) {
            auto* box =
                new QMessageBox(QMessageBox::Warning, caption_, refusal->message, QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            QLineEdit* wrong = numberField(refusal->controlId);
            connect(box, &QMessageBox::finished, wrong, [wrong] {
                wrong->setFocus();
                wrong->selectAll();
            });
            box->open();
            return;
        }
        values_ = std::get<Setup>(checked);
        QDialog::accept();
    }

private:
    static QString translated(const char* text)
    {
        return QCoreApplication::translate("EchoSetupDialog", text);
    }

    Setup values_;
    QString caption_;
    std::array<QLineEdit*, Setup::kNumberFields.size()> numbers_{};
    std::array<QCheckBox*, Setup::kFlags.size()> flags_{};
};
