#include "ui/TabFactory.h"

#include "app/CAboutTab.h"
#include "app/CHelpTab.h"
#include "app/CPreferences.h"
#include "icmp/CPing.h"
#include "icmp/CTraceRoute.h"
#include "icmp/CZodUdorevi.h"
#include "identd/CServers.h"
#include "lookup/CGetHostName.h"
#include "services/CChargen.h"
#include "services/CEcho.h"
#include "services/CFingerClient.h"
#include "services/CGetURL.h"
#include "services/CTimeSync.h"
#include "services/CWhois.h"
#include "tabs/ToolRegistry.h"
#include "ui/PreferencesWidget.h"
#include "ui/icmp/PingTabWidget.h"
#include "ui/icmp/TraceRouteTabWidget.h"
#include "ui/icmp/ZodUdoreviTabWidget.h"
#include "ui/identd/IdentServerWidget.h"
#include "ui/info/AboutTabWidget.h"
#include "ui/info/HelpTabWidget.h"
#include "ui/lookup/NameServerLookupWidget.h"
#include "ui/services/ChargenTabWidget.h"
#include "ui/services/EchoServiceTabWidget.h"
#include "ui/services/FingerTabWidget.h"
#include "ui/services/GetUrlTabWidget.h"
#include "ui/services/ServiceTabWidget.h"
#include "ui/services/TimeSyncTabWidget.h"
#include "ui/services/WhoisTabWidget.h"
#include "ui/wsinfo/DatabaseTestWidget.h"
#include "ui/wsinfo/SocketInfoWidget.h"
#include "wsinfo/CDatabaseTest.h"
#include "wsinfo/CSocketInfo.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The registry's page of tab `tabIndex` under a `Widget`, which shows a `Page`.
template <typename Widget, typename Page> TabFactory::Tab registeredTab(AppContext& app, int tabIndex)
{
    std::unique_ptr<PageBase> page = ToolRegistry::makePage(app, tabIndex);
    // A widget paired with another tab's page is a bug, found by the first window that opens.
    if (!dynamic_cast<Page*>(page.get()))
        std::abort();
    return TabFactory::makeTab<Widget>(std::unique_ptr<Page>(static_cast<Page*>(page.release())));
}

// In TabCatalog's order.
constexpr std::array<TabFactory::Tab (*)(AppContext&, int), TabCatalog::Count> kWidgets{{
    registeredTab<NameServerLookupWidget, CGetHostName>,
    registeredTab<FingerTabWidget, CFingerClient>,
    registeredTab<PingTabWidget, CPing>,
    registeredTab<TraceRouteTabWidget, CTraceRoute>,
    registeredTab<WhoisTabWidget, CWhois>,
    registeredTab<GetUrlTabWidget, CGetURL>,
    registeredTab<ZodUdoreviTabWidget, CZodUdorevi>,
    registeredTab<ServiceTabWidget, ServiceSession>,
    registeredTab<ServiceTabWidget, ServiceSession>,
    registeredTab<ChargenTabWidget, CChargen>,
    registeredTab<EchoServiceTabWidget, CEcho>,
    registeredTab<TimeSyncTabWidget, CTimeSync>,
    registeredTab<IdentServerWidget, CServers>,
    registeredTab<DatabaseTestWidget, CDatabaseTest>,
    registeredTab<SocketInfoWidget, CSocketInfo>,
    registeredTab<HelpTabWidget, CHelpTab>,
    registeredTab<PreferencesWidget, CPreferences>,
    registeredTab<AboutTabWidget, CAboutTab>,
}};
} // namespace

TabFactory::TabFactory(AppContext& app) : app_(app)
{
    std::copy(kWidgets.begin(), kWidgets.end(), makers_.begin());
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
