#pragma once

#include "lookup/ResolverSetup.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The "Advanced Query Options" dialog: record type, time-out, retries, the
// query flags and the name server, chosen from the current-server or the
// root-server list. OK refuses a missing server with a message and keeps the
// dialog open. Shown with open(), never with a nested event loop.
class CAdvQueryOptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum Control {
        Timeout = 1228,
        Retries = 1229,
        AppendDomain = 1230,
        Recursion = 1231,
        VirtualCircuit = 1232,
        CurrentServerList = 1235,
        RootServerList = 1236,
        Verbose = 1238,
        CurrentServerChoice = 1240,
        RootServerChoice = 1241,
    };

    CAdvQueryOptionsDialog(const ResolverSetup& values, const QStringList& currentServers,
                           const QStringList& rootServers, QWidget* parent = nullptr);

    // The values as entered; valid once accepted.
    const ResolverSetup& values() const { return values_; }
    QWidget* field(int controlId) const;

    void accept() override;

private:
    void chooseServer(bool root);
    // A box over the dialog that leaves it open; `icon` is a QMessageBox::Icon.
    void showMessage(int icon, const QString& text);
    // A typed unsigned number, also beyond the up-down range; nullopt otherwise.
    static std::optional<int> number(const QLineEdit* edit, const char* key);

    ResolverSetup values_;
    std::array<QRadioButton*, ResolverSetup::kTypes.size()> types_{};
    QLineEdit* timeout_;
    QLineEdit* retries_;
    QCheckBox* append_;
    QCheckBox* recursion_;
    QCheckBox* virtualCircuit_;
    QCheckBox* verbose_;
    QRadioButton* currentChoice_;
    QRadioButton* rootChoice_;
    QComboBox* currentServers_;
    QComboBox* rootServers_;
};
