#pragma once

#include <QDialog>

class QPlainTextEdit;

// The File Versions dialog: the program's version and those of its libraries,
// read-only. Shown without a loop of its own; it deletes itself when closed.
class CFileVersionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFileVersionsDialog(const QString& versions, QWidget* parent = nullptr);

    static CFileVersionsDialog* showVersions(const QString& versions, QWidget* parent);

    QPlainTextEdit* versionsEdit() const { return versions_; }

private:
    QPlainTextEdit* versions_;
};
