/*
 * Builds a form from the number and flag tables of PingSetup and turns the edited widgets back
 * into a PingSetup on OK. The widget arrays run parallel to those tables, so an index means the
 * same entry in the constructor, in the lookups by control id and in accept(). The stored values
 * are replaced in one step after all numbers have parsed. Until then values() returns what the
 * constructor was given.
 */
#include "ui/icmp/CPingSetupDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The fields from this one on stand in the AutoPing group.
constexpr int kFirstAutoPingField = 5;
constexpr int kEditLogId = 1212;
} // namespace

CPingSetupDialog::CPingSetupDialog(const PingSetup& values, std::function<void()> editLog, QWidget* parent)
    : QDialog(parent), values_(values)
{
    setWindowTitle(tr("Ping Setup"));
    auto* packets = new QFormLayout;
    auto* autoPing = new QFormLayout;
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        const PingSetup::Field& field = PingSetup::kNumberFields[i];
        // field.value is a pointer to member, so values.*field.value reads this entry's number out
        // of the struct.
        numbers_[i] = new QLineEdit(QString::number(values.*field.value), this);
        numbers_[i]->setObjectName(QString::number(field.controlId));
        (int(i) < kFirstAutoPingField ? packets : autoPing)->addRow(tr(field.label), numbers_[i]);
    }
    for (std::size_t i = 0; i < flags_.size(); ++i) {
        const PingSetup::Flag& flag = PingSetup::kFlags[i];
        flags_[i] = new QCheckBox(tr(flag.label), this);
        flags_[i]->setObjectName(QString::number(flag.controlId));
        flags_[i]->setChecked(values.*flag.value);
    }
    // The first flag closes the packet form and the others go to the AutoPing group, so the order
    // of kFlags decides where a box stands.
    packets->addRow(flags_[0]);
    for (std::size_t i = 1; i < flags_.size(); ++i)
        autoPing->addRow(flags_[i]);
    auto* editLogButton = new QPushButton(tr("Edit AutoPing Log"), this);
    editLogButton->setObjectName(QString::number(kEditLogId));
    // Push buttons in a dialog are auto-default in Qt, so without this Enter in a field could open
    // the log instead of pressing OK.
    editLogButton->setAutoDefault(false);
    connect(editLogButton, &QPushButton::clicked, this, [editLog] {
        if (editLog)
            editLog();
    });
    autoPing->addRow(editLogButton);

    auto* group = new QGroupBox(tr("AutoPing Settings"), this);
    group->setLayout(autoPing);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPingSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPingSetupDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(packets);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

QLineEdit* CPingSetupDialog::numberField(int controlId) const
{
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        if (PingSetup::kNumberFields[i].controlId == controlId)
            return numbers_[i];
    }
    // An id that is not in the table gives null.
    return nullptr;
}

QCheckBox* CPingSetupDialog::flagBox(int controlId) const
{
    for (std::size_t i = 0; i < flags_.size(); ++i) {
        if (PingSetup::kFlags[i].controlId == controlId)
            return flags_[i];
    }
    return nullptr;
}

void CPingSetupDialog::accept()
{
    // A copy takes the numbers, so a refusal at a later field leaves values_ as it was.
    PingSetup entered = values_;
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        const PingSetup::Field& field = PingSetup::kNumberFields[i];
        const std::optional<int> value = PingSetup::parse(field, numbers_[i]->text());
        if (!value) {
            auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), PingSetup::rangeMessage(field),
                                        QMessageBox::Ok, this);
            // open() returns at once, so the box must outlive this function and deletes itself
            // when closed.
            box->setAttribute(Qt::WA_DeleteOnClose);
            QLineEdit* wrong = numbers_[i];
            connect(box, &QMessageBox::finished, wrong, [wrong] {
                wrong->setFocus();
                wrong->selectAll();
            });
            box->open();
            return;
        }
        entered.*field.value = *value;
    }
    for (std::size_t i = 0; i < flags_.size(); ++i)
        entered.*PingSetup::kFlags[i].value = flags_[i]->isChecked();
    // Stored before the base call, because that emits finished() and a handler may read values()
    // there.
    values_ = entered;
    QDialog::accept();
}
