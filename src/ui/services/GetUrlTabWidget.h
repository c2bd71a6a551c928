#pragma once

#include "services/GetUrlPageView.h"
#include "ui/services/CGetUrlSetupDialog.h"
#include "ui/services/ServiceTabWidget.h"

#include <QPointer>

class CGetURL;
class QCheckBox;

// The Get URL tab's widget: the service tab's controls with the show-headers
// check box and the Setup, What's New? and Get FAQ's buttons.
class GetUrlTabWidget : public ServiceTabWidget, public GetUrlPageView {
    Q_OBJECT
public:
    static constexpr int kTabStopColumns = 8;

    explicit GetUrlTabWidget(CGetURL& page, QWidget* parent = nullptr);

    QCheckBox* showHeadersBox() const { return showHeaders_; }
    CGetUrlSetupDialog* setupDialog() const { return setupDialog_; }

    void runSetupDialog(CGetURL& page) override;

private:
    QCheckBox* showHeaders_;
    QPointer<CGetUrlSetupDialog> setupDialog_;
};
