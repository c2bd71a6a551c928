#pragma once

#include "services/WhoisPageView.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

// Setup Whois Host Names: the whois server, the firewall proxy and whether
// referrals are followed. OK hands the entered values to the page's check; a
// refusal shows its stop box and keeps the dialog open. Shown with open(),
// never with a nested event loop.
class CWhoisSetupDialog : public QDialog {
    Q_OBJECT
public:
    using Check = std::function<std::optional<WhoisPageView::Refusal>(WhoisSetup&)>;

    CWhoisSetupDialog(const WhoisSetup& values, const QStringList& serverChoices,
                      const QStringList& proxyChoices, Check check, QWidget* parent = nullptr);

    // The values as checked; valid once accepted.
    const WhoisSetup& values() const { return values_; }
    QComboBox* serverEntry() const { return server_; }
    QComboBox* proxyEntry() const { return proxy_; }
    QCheckBox* useProxyBox() const { return useProxy_; }
    QCheckBox* followReferralsBox() const { return followReferrals_; }

    void accept() override;

private:
    WhoisSetup values_;
    Check check_;
    QComboBox* server_;
    QCheckBox* useProxy_;
    QComboBox* proxy_;
    QCheckBox* followReferrals_;
};
