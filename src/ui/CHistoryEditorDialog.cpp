/*
 * Shows the entries held by editor_ in a list and turns button presses into edits. Changes are
 * made in editor_ alone, after which the list is rebuilt from it, so the widget is only a view;
 * the file is written when accept() calls save().
 */
#include "ui/CHistoryEditorDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

CHistoryEditorDialog::CHistoryEditorDialog(const QString& filePath, QWidget* parent)
    : QDialog(parent), editor_(filePath), list_(new QListWidget(this))
{
    setWindowTitle(tr("List Box History File Editor"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Select an entry, move up, down or delete."), this), 0, 0, 1, 2);
    // Spans rows 1 to 6 beside the buttons; row 6 has no button and takes the spare height, which
    // keeps the five buttons together at the top.
    layout->addWidget(list_, 1, 0, 6, 1);

    const auto addButton = [&](const QString& caption, int row) {
        auto* button = new QPushButton(caption, this);
        layout->addWidget(button, row, 1);
        return button;
    };
    QPushButton* ok = addButton(tr("OK"), 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CHistoryEditorDialog::accept);
    connect(addButton(tr("Cancel"), 2), &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton(tr("Delete"), 3), &QPushButton::clicked, this,
            [this] { runOnSelection(&HistoryEditor::remove); });
    connect(addButton(tr("Up"), 4), &QPushButton::clicked, this,
            [this] { runOnSelection(&HistoryEditor::moveUp); });
    connect(addButton(tr("Down"), 5), &QPushButton::clicked, this,
            [this] { runOnSelection(&HistoryEditor::moveDown); });
    layout->setRowStretch(6, 1);

    refreshList();
}

void CHistoryEditorDialog::accept()
{
    // A returned text means that saving failed; the dialog closes as accepted in either case.
    if (const std::optional<QString> error = editor_.save()) {
        QApplication::beep();
        // Shown without waiting: the editor closes now, the message stays up.
        auto* box = new QMessageBox(QMessageBox::Critical, tr(HistoryEditor::kCaption), *error,
                                    QMessageBox::Ok, parentWidget());
        // Nobody else holds the box, so it deletes itself on closing. Its parent is this dialog's
        // parent, as a child of this dialog would vanish with it.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    QDialog::accept();
}

void CHistoryEditorDialog::refreshList()
{
    list_->clear();
    list_->addItems(editor_.entries());
    list_->setCurrentRow(editor_.selected());
}

void CHistoryEditorDialog::runOnSelection(void (HistoryEditor::*edit)())
{
    // The user may have clicked another row since the last refresh, so the editor learns the
    // current one first; with no row selected that is -1.
    editor_.select(list_->currentRow());
    (editor_.*edit)();
    refreshList();
}
