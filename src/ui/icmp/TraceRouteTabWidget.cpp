#include "ui/icmp/TraceRouteTabWidget.h"

#include "icmp/CTraceRoute.h"
#include "icmp/TraceTexts.h"

#include <QProgressBar>

TraceRouteTabWidget::TraceRouteTabWidget(CTraceRoute& page, QWidget* parent)
    : EchoTabWidget(page, page.table(),
                    {tr("Trace"), QString::fromLatin1(TraceTexts::kTraceToolTip),
                     QString::fromLatin1(TraceTexts::kStopToolTip),
                     QString::fromLatin1(TraceTexts::kSetupToolTip)},
                    parent)
{
    bindPage(page, CTraceRoute::kTraceId, &CTraceRoute::onTrace);
    addBelowStatus(makeProgressBar());
    page.attachTraceView(this);
}

void TraceRouteTabWidget::runSetupDialog(const TraceSetup& values,
                                         std::function<void(std::optional<TraceSetup>)> done)
{
    // The pointer clears itself when the dialog is deleted; until then a new request is dropped
    // without calling `done`.
    if (setupDialog_)
        return;
    setupDialog_ = new CTraceSetupDialog(values, this);
    openSetupDialog(setupDialog_.data(), std::move(done));
}
