/*
 * Keeps one maker function per tab index and uses it to build a tab's page and widget together.
 * The constructor first gives every index the plain maker, then replaces those of the tabs that
 * have widgets of their own. create() runs the maker and attaches the widget to the page, so
 * makers need not do that themselves.
 */
#include "ui/TabFactory.h"

#include "cli/PageFactory.h"
#include "services/CChargen.h"
#include "services/CDaytime.h"
#include "services/CEcho.h"
#include "services/CFingerClient.h"
#include "services/CGetURL.h"
#include "services/CQuote.h"
#include "ui/PreferencesWidget.h"
#include "ui/icmp/PingTabWidget.h"
#include "ui/info/AboutTabWidget.h"
#include "ui/info/HelpTabWidget.h"
#include "ui/icmp/TraceRouteTabWidget.h"
#include "ui/icmp/ZodUdoreviTabWidget.h"
#include "ui/identd/IdentServerWidget.h"
#include "ui/lookup/NameServerLookupWidget.h"
#include "ui/services/ChargenTabWidget.h"
#include "ui/services/EchoServiceTabWidget.h"
#include "ui/services/FingerTabWidget.h"
#include "ui/services/GetUrlTabWidget.h"
#include "ui/services/ServiceTabWidget.h"
#include "ui/services/TimeSyncTabWidget.h"
#include "ui/wsinfo/DatabaseTestWidget.h"
#include "ui/wsinfo/SocketInfoWidget.h"
#include "ui/services/WhoisTabWidget.h"

namespace {
// The tab's page logic with an empty widget, until the tab has widgets of its own.
TabFactory::Tab makePlainTab(AppContext& app, int tabIndex)
{
    return {PageFactory::create(app, tabIndex), std::make_unique<PageWidget>()};
}
} // namespace

TabFactory::TabFactory(AppContext& app) : app_(app)
{
    // Has to come before the setMaker() calls, which it would otherwise overwrite. It also leaves
    // no index with an empty function, which would throw when called.
    makers_.fill(makePlainTab);
    setMaker(TabCatalog::NameServerLookup, NameServerLookupWidget::makeTab);
    // These widgets' makeTab() takes a finished page instead of the context, so a lambda creates
    // the page and adapts the call to the Maker signature.
    setMaker(TabCatalog::Finger, [](AppContext& app, int) {
        return FingerTabWidget::makeTab(std::make_unique<CFingerClient>(app));
    });
    setMaker(TabCatalog::GetUrl, [](AppContext& app, int) {
        return GetUrlTabWidget::makeTab(std::make_unique<CGetURL>(app));
    });
    setMaker(TabCatalog::Ping, PingTabWidget::makeTab);
    setMaker(TabCatalog::TraceRoute, TraceRouteTabWidget::makeTab);
    setMaker(TabCatalog::Whois, WhoisTabWidget::makeTab);
    setMaker(TabCatalog::ZodUdorevi, ZodUdoreviTabWidget::makeTab);
    setMaker(TabCatalog::Daytime,
             [](AppContext& app, int) { return ServiceTabWidget::makeTab(std::make_unique<CDaytime>(app)); });
    setMaker(TabCatalog::IdentServer, IdentServerWidget::makeTab);
    setMaker(TabCatalog::TimeSync, TimeSyncTabWidget::makeTab);
    setMaker(TabCatalog::Quote,
             [](AppContext& app, int) { return ServiceTabWidget::makeTab(std::make_unique<CQuote>(app)); });
    setMaker(TabCatalog::Chargen,
             [](AppContext& app, int) { return ChargenTabWidget::makeTab(std::make_unique<CChargen>(app)); });
    setMaker(TabCatalog::Echo,
             [](AppContext& app, int) { return EchoServiceTabWidget::makeTab(std::make_unique<CEcho>(app)); });
    setMaker(TabCatalog::DatabaseTests, DatabaseTestWidget::makeTab);
    setMaker(TabCatalog::WinSockInfo, SocketInfoWidget::makeTab);
    setMaker(TabCatalog::Help, HelpTabWidget::makeTab);
    setMaker(TabCatalog::About, AboutTabWidget::makeTab);
    setMaker(TabCatalog::Preferences, PreferencesWidget::makeTab);
}

void TabFactory::setMaker(int tabIndex, Maker maker)
{
    // at() throws std::out_of_range for an index outside the catalog. A negative index is caught
    // too, since the cast turns it into a very large number.
    makers_.at(static_cast<std::size_t>(tabIndex)) = std::move(maker);
}

TabFactory::Tab TabFactory::create(int tabIndex) const
{
    Tab tab = makers_.at(static_cast<std::size_t>(tabIndex))(app_, tabIndex);
    // The page gets a plain pointer. It stays good when the Tab is moved out, because moving a
    // unique_ptr does not move the object it owns.
    tab.page->attachView(tab.widget.get());
    return tab;
}
