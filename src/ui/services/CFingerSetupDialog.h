#pragma once

#include <QDialog>

class FingerSetup;
class HostComboBox;
class QCheckBox;

// The Finger Setup dialog: whether queries go through a finger proxy, and its
// host. OK is checked by the setup; a refusal shows its message and keeps the
// dialog open. Shown with open(), never with a nested event loop.
class CFingerSetupDialog : public QDialog {
    Q_OBJECT
public:
    // `setup` must outlive the dialog.
    explicit CFingerSetupDialog(FingerSetup& setup, QWidget* parent = nullptr);

    QCheckBox* useProxyBox() const { return useProxy_; }
    HostComboBox* proxyHostEntry() const { return proxyHost_; }

    void accept() override;

private:
    FingerSetup& setup_;
    QCheckBox* useProxy_;
    HostComboBox* proxyHost_;
};
