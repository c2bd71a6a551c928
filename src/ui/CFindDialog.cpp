/*
 * Builds the search prompt around an editable list of earlier texts and hands back whatever stands
 * in its field.
 */
#include "ui/CFindDialog.h"

#include "ui/HostComboBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFindDialog::CFindDialog(const QStringList& history, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Find"));
    combo_ = new HostComboBox(this);
    combo_->addItems(history);
    combo_->setMinimumContentsLength(30);
    if (!history.isEmpty())
        combo_->setCurrentIndex(0);
    // The first history entry is preselected as a whole, so typing replaces it and Enter searches
    // for it again. This needs an editable combo box, as lineEdit() is null otherwise.
    combo_->lineEdit()->selectAll();

    auto* label = new QLabel(tr("Find what:"), this);
    label->setBuddy(combo_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* findFirst = buttons->addButton(tr("Find First"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // Makes Enter in the field start the search.
    findFirst->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(combo_);
    layout->addWidget(new QLabel(tr("Press F3 to find next occurences."), this));
    layout->addWidget(buttons);
    combo_->setFocus();
}

QString CFindDialog::text() const
{
    // Returns the field's text whether it was typed or picked, and also after a cancel, so the
    // caller must check the dialog's result first.
    return combo_->currentText();
}
