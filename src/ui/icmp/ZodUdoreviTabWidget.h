#pragma once

#include "icmp/ZodUdoreviPageView.h"
#include "ui/PageWidget.h"
#include "ui/icmp/CZodUdoreviSetupDialog.h"

#include <QPointer>

class CZodUdorevi;
class HostComboBox;
class QCheckBox;
class ResultsPaneWidget;

// The widget of the ZodUdorevi tab: the two address fields, Start, Stop,
// Setup and Verify, the three check boxes and the results pane. It shows what
// the page sets and hands every control to the page.
class ZodUdoreviTabWidget : public PageWidget, public ZodUdoreviPageView {
    Q_OBJECT
public:
    explicit ZodUdoreviTabWidget(CZodUdorevi& page, QWidget* parent = nullptr);

    HostComboBox* startEntry() const { return start_; }
    HostComboBox* endEntry() const { return end_; }
    ResultsPaneWidget* resultsPane() const { return resultsPane_; }
    CZodUdoreviSetupDialog* setupDialog() const { return setupDialog_; }

    void setChecked(int controlId, bool checked) override;
    void runSetupDialog(const ZodUdoreviSetup& values,
                        std::function<void(std::optional<ZodUdoreviSetup>)> done) override;

private:
    HostComboBox* start_;
    HostComboBox* end_;
    ResultsPaneWidget* resultsPane_;
    QPointer<CZodUdoreviSetupDialog> setupDialog_;
};
