#pragma once

#include "icmp/PingSetup.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;

// The "Ping Setup" dialog: the tab's pacing, packet and AutoPing values. OK
// refuses a value out of its range with a message and keeps the dialog open.
// Shown with open(), never with a nested event loop.
class CPingSetupDialog : public QDialog {
    Q_OBJECT
public:
    CPingSetupDialog(const PingSetup& values, std::function<void()> editLog, QWidget* parent = nullptr);

    // The values as entered; valid once accepted.
    const PingSetup& values() const { return values_; }
    QLineEdit* numberField(int controlId) const;
    QCheckBox* flagBox(int controlId) const;

    void accept() override;

private:
    PingSetup values_;
    std::array<QLineEdit*, PingSetup::kNumberFields.size()> numbers_{};
    std::array<QCheckBox*, PingSetup::kFlags.size()> flags_{};
};
