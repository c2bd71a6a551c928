#pragma once

#include "icmp/TraceRoutePageView.h"
#include "ui/PageWidget.h"
#include "ui/icmp/CTraceSetupDialog.h"
#include "ui/icmp/EchoTabWidget.h"

#include <QPointer>

class CTraceRoute;

// The widget of the Trace Route tab: the shared echo tab with its Trace
// button. It shows what the page sets and hands every control to the page.
class TraceRouteTabWidget : public EchoTabWidget, public TraceRoutePageView {
    Q_OBJECT
public:
    explicit TraceRouteTabWidget(CTraceRoute& page, QWidget* parent = nullptr);

    CTraceSetupDialog* setupDialog() const { return setupDialog_; }

    void setChecked(int controlId, bool checked) override { EchoTabWidget::setChecked(controlId, checked); }
    void showListView(bool listView) override { EchoTabWidget::showListView(listView); }
    void setListFont(const QFont& font) override { EchoTabWidget::setListFont(font); }
    void runSetupDialog(const TraceSetup& values,
                        std::function<void(std::optional<TraceSetup>)> done) override;

private:
    QPointer<CTraceSetupDialog> setupDialog_;
};
