#pragma once

#include "app/HistoryEditor.h"

#include <QDialog>

class QListWidget;

// "List Box History File Editor": reorders and deletes the entries of one
// history file; OK writes them back, Cancel leaves the file alone.
class CHistoryEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CHistoryEditorDialog(const QString& filePath, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    const QString& filePath() const { return editor_.filePath(); }

    void accept() override;

private:
    void refreshList();
    void runOnSelection(void (HistoryEditor::*edit)());

    HistoryEditor editor_;
    QListWidget* list_;
};
