/*
 * Offers two texts, each with a button that takes it, besides clearing and cancelling, and keeps
 * which one was pressed for the caller to read after the dialog closes.
 */
#include "ui/CAutoPasteDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CAutoPasteDialog::CAutoPasteDialog(const QString& upper, const QString& lower, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("AutoPaste Host/IP Selection"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Select text to place in AutoPaste"), this), 0, 0, 1, 2);

    // Both buttons read ">>", so each is named after the text it takes.
    const auto addChoiceRow = [&](int row, const QString& text, Choice choice, const QString& what) {
        // The field only displays its text; the dialog reports the choice, not the text itself.
        auto* field = new QLineEdit(text, this);
        field->setReadOnly(true);
        field->setMinimumWidth(260);
        field->setAccessibleName(what);
        auto* take = new QPushButton(QStringLiteral(">>"), this);
        take->setAccessibleName(tr("Use %1").arg(what));
        take->setAutoDefault(false);
        // The choice is captured by value because the click comes long after this row's call has
        // returned.
        connect(take, &QPushButton::clicked, this, [this, choice] { choose(choice); });
        layout->addWidget(field, row, 0);
        layout->addWidget(take, row, 1);
    };
    addChoiceRow(1, upper, Choice::Upper, tr("selected results text"));
    addChoiceRow(2, lower, Choice::Lower, tr("host/IP input text"));

    auto* clear = new QPushButton(tr("Clear AutoPaste"), this);
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this] { choose(Choice::Clear); });
    // Cancel is the one button left auto-default, so Enter cancels instead of changing AutoPaste.
    auto* cancel = new QPushButton(tr("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(clear);
    row->addWidget(cancel);
    layout->addLayout(row, 3, 0, 1, 2);
}

void CAutoPasteDialog::choose(Choice choice)
{
    // Stored before accept(), so it is already set when the caller regains control. Cancel and Esc
    // go through reject() and leave the initial Cancel.
    choice_ = choice;
    accept();
}
