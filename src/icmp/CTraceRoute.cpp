#include "icmp/CTraceRoute.h"

#include "icmp/TraceRoutePageView.h"

CTraceRoute::CTraceRoute(AppContext& app, MillisecondClock& clock, QObject* parent)
    : ToolPage(app, TabCatalog::TraceRoute, kHostId, QStringLiteral("trace.dat"), parent), clock_(clock),
      identifier_(EchoIdentifierPool::lease(EchoIdentifierPool::of(app))),
      table_({{"Hop", 34}, {"IP", 118}, {"Host Name", 130}, {"msec", 44}, {"Type", 64}, {"Status", 400}}),
      raw_(clock), service_(clock)
{
}

CTraceRoute::~CTraceRoute() = default;

void CTraceRoute::onCreate() { ToolPage::onCreate(); }
void CTraceRoute::onActivate() { ToolPage::onActivate(); }
void CTraceRoute::onTrace() {}
void CTraceRoute::onStop() {}
void CTraceRoute::onSetup() {}
void CTraceRoute::onResolveToggled(bool checked) { resolveNames_ = checked; }
void CTraceRoute::onViewType(ViewType type) { viewType_ = type; }
void CTraceRoute::onReset() {}
bool CTraceRoute::startCommandLine(const QStringList&, QString*) { return false; }
