#pragma once

#include "icmp/TraceSetup.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

// The "TraceRoute Setup" dialog: the trace's pacing, packet and hop values.
// OK refuses an entry with the message TraceSetup::accept() gives, puts the
// focus back on that field and keeps the dialog open. Shown with open(),
// never with a nested event loop.
class CTraceSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit CTraceSetupDialog(const TraceSetup& values, QWidget* parent = nullptr);

    // The values as entered; valid once accepted.
    const TraceSetup& values() const { return values_; }
    // The field of control `controlId`, or null.
    QLineEdit* numberField(int controlId) const;
    QCheckBox* dontFragmentBox() const { return dontFragment_; }

    void accept() override;

private:
    TraceSetup values_;
    std::array<QLineEdit*, TraceSetup::kNumberFields.size()> numbers_{};
    QCheckBox* dontFragment_;
};
