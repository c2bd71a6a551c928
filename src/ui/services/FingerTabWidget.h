#pragma once

#include "services/FingerPageView.h"
#include "ui/services/CFingerSetupDialog.h"
#include "ui/services/ServiceTabWidget.h"

#include <QPointer>

class CFingerClient;
class QCheckBox;

// The Finger tab's widget: the service tab's controls with the verbose check
// box, the Setup button and the proxy label; the results pane lines up the
// tabbed columns of finger servers.
class FingerTabWidget : public ServiceTabWidget, public FingerPageView {
    Q_OBJECT
public:
    // Finger servers align their columns to tab stops 8 characters apart.
    static constexpr int kTabStopColumns = 8;

    explicit FingerTabWidget(CFingerClient& page, QWidget* parent = nullptr);

    QCheckBox* verboseBox() const { return verbose_; }
    CFingerSetupDialog* setupDialog() const { return setupDialog_; }

    void runSetupDialog(FingerSetup& setup, std::function<void(bool accepted)> done) override;

private:
    QCheckBox* verbose_;
    QPointer<CFingerSetupDialog> setupDialog_;
};
