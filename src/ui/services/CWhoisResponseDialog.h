#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// Whois Interactive Response: the user's answer to what looks like a question
// of the server. OK with a response the page refuses shows why and stays open.
// Shown with open(), never with a nested event loop.
class CWhoisResponseDialog : public QDialog {
    Q_OBJECT
public:
    explicit CWhoisResponseDialog(std::function<QString(const QString&)> refusal, QWidget* parent = nullptr);

    QString response() const;
    QLineEdit* responseEntry() const { return entry_; }

    void accept() override;

private:
    std::function<QString(const QString&)> refusal_;
    QLineEdit* entry_;
};
