#pragma once

#include <QDialog>
#include <optional>

class QComboBox;

// "Find": the search text, with the earlier search texts to choose from.
class CFindDialog : public QDialog {
    Q_OBJECT
public:
    CFindDialog(const QStringList& history, QWidget* parent = nullptr);

    QComboBox* comboBox() const { return combo_; }
    QString text() const;

private:
    QComboBox* combo_;
};
