#include "ui/TabFactory.h"

#include "cli/PageFactory.h"
#include "services/CDaytime.h"
#include "services/CQuote.h"
#include "ui/icmp/PingTabWidget.h"
#include "ui/icmp/TraceRouteTabWidget.h"
#include "ui/icmp/ZodUdoreviTabWidget.h"
#include "ui/identd/IdentServerWidget.h"
#include "ui/lookup/NameServerLookupWidget.h"
#include "ui/services/ServiceTabWidget.h"
#include "ui/wsinfo/DatabaseTestWidget.h"
#include "ui/wsinfo/SocketInfoWidget.h"

namespace {
// The tab's page logic with an empty widget, until the tab has widgets of its own.
TabFactory::Tab makePlainTab(AppContext& app, int tabIndex)
{
    return {PageFactory::create(app, tabIndex), std::make_unique<PageWidget>()};
}
} // namespace

TabFactory::TabFactory(AppContext& app) : app_(app)
{
    makers_.fill(makePlainTab);
    setMaker(TabCatalog::NameServerLookup, NameServerLookupWidget::makeTab);
    setMaker(TabCatalog::Ping, PingTabWidget::makeTab);
    setMaker(TabCatalog::TraceRoute, TraceRouteTabWidget::makeTab);
    setMaker(TabCatalog::ZodUdorevi, ZodUdoreviTabWidget::makeTab);
    setMaker(TabCatalog::Daytime,
             [](AppContext& app, int) { return ServiceTabWidget::makeTab(std::make_unique<CDaytime>(app)); });
    setMaker(TabCatalog::IdentServer, IdentServerWidget::makeTab);
    setMaker(TabCatalog::Quote,
             [](AppContext& app, int) { return ServiceTabWidget::makeTab(std::make_unique<CQuote>(app)); });
    setMaker(TabCatalog::DatabaseTests, DatabaseTestWidget::makeTab);
    setMaker(TabCatalog::WinSockInfo, SocketInfoWidget::makeTab);
}

void TabFactory::setMaker(int tabIndex, Maker maker)
{
    makers_.at(static_cast<std::size_t>(tabIndex)) = std::move(maker);
}

TabFactory::Tab TabFactory::create(int tabIndex) const
{
    Tab tab = makers_.at(static_cast<std::size_t>(tabIndex))(app_, tabIndex);
    tab.page->attachView(tab.widget.get());
    return tab;
}
