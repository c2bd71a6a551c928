#pragma once

#include "app/TipOfTheDay.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The Tip of the Day dialog. It is shown without a loop of its own (open()) and
// deletes itself when closed, which remembers where the next tip starts.
class CTipDialog : public QDialog {
    Q_OBJECT
public:
    CTipDialog(SettingsStore& settings, const QStringList& candidates, QWidget* parent = nullptr);

    // Shows a new dialog over `parent`.
    static CTipDialog* showTip(SettingsStore& settings, QWidget* parent,
                               const QStringList& candidates = TipOfTheDay::defaultCandidates());

    QString tipText() const;
    QCheckBox* showOnStartUpBox() const { return showOnStartUp_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* closeButton() const { return close_; }

    // Close, the close box and Esc all store the check box's choice.
    void done(int result) override;

private:
    void showOutcome(TipOfTheDay::Outcome outcome);

    TipOfTheDay tips_;
    QLabel* tip_;
    QCheckBox* showOnStartUp_;
    QPushButton* next_;
    QPushButton* close_;
};
