/*
 * Turns a tab index into a newly allocated page that the caller owns. Two calls with one index
 * give two separate pages. The context is handed on by reference, and CPing, for one, goes on
 * using it after construction, so it has to outlive the page.
 */
#include "cli/PageFactory.h"

#include "app/CAboutTab.h"
#include "app/CHelpTab.h"
#include "app/CPreferences.h"
#include "app/PageBase.h"
#include "app/TabCatalog.h"
#include "icmp/CPing.h"
#include "icmp/CTraceRoute.h"
#include "icmp/CZodUdorevi.h"
#include "identd/CServers.h"
#include "lookup/CGetHostName.h"
#include "services/CChargen.h"
#include "services/CDaytime.h"
#include "services/CEcho.h"
#include "services/CFingerClient.h"
#include "services/CGetURL.h"
#include "services/CQuote.h"
#include "services/CTimeSync.h"
#include "wsinfo/CDatabaseTest.h"
#include "wsinfo/CSocketInfo.h"
#include "services/CWhois.h"

std::unique_ptr<PageBase> PageFactory::create(AppContext& app, int tabIndex)
{
    // The specific classes are not told their index. CPing, for example, passes TabCatalog::Ping
    // to its base itself, so a case label and the index used inside the class must agree.
    switch (tabIndex) {
    case TabCatalog::NameServerLookup:
        return std::make_unique<CGetHostName>(app);
    case TabCatalog::Finger:
        return std::make_unique<CFingerClient>(app);
    case TabCatalog::GetUrl:
        return std::make_unique<CGetURL>(app);
    case TabCatalog::Ping:
        return std::make_unique<CPing>(app);
    case TabCatalog::TraceRoute:
        return std::make_unique<CTraceRoute>(app);
    case TabCatalog::ZodUdorevi:
        return std::make_unique<CZodUdorevi>(app);
    case TabCatalog::Daytime:
        return std::make_unique<CDaytime>(app);
    case TabCatalog::Quote:
        return std::make_unique<CQuote>(app);
    case TabCatalog::Chargen:
        return std::make_unique<CChargen>(app);
    case TabCatalog::Echo:
        return std::make_unique<CEcho>(app);
    case TabCatalog::TimeSync:
        return std::make_unique<CTimeSync>(app);
    case TabCatalog::DatabaseTests:
        return std::make_unique<CDatabaseTest>(app);
    case TabCatalog::WinSockInfo:
        return std::make_unique<CSocketInfo>(app);
    case TabCatalog::IdentServer:
        return std::make_unique<CServers>(app);
    case TabCatalog::Whois:
        return std::make_unique<CWhois>(app);
    case TabCatalog::Help:
        return std::make_unique<CHelpTab>(app);
    case TabCatalog::About:
        return std::make_unique<CAboutTab>(app);
    case TabCatalog::Preferences:
        return std::make_unique<CPreferences>(app);
    // An index without a case above still gives an object rather than null: a plain PageBase,
    // which has to be told its index. A tab with a new class needs its own case, or it ends up
    // here.
    default:
        return std::make_unique<PageBase>(app, tabIndex);
    }
}
