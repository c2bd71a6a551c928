#include "cli/PageFactory.h"

#include "app/PageBase.h"
#include "app/TabCatalog.h"
#include "icmp/CPing.h"
#include "icmp/CTraceRoute.h"
#include "icmp/CZodUdorevi.h"
#include "identd/CServers.h"
#include "lookup/CGetHostName.h"
#include "services/CDaytime.h"
#include "services/CQuote.h"
#include "wsinfo/CDatabaseTest.h"
#include "wsinfo/CSocketInfo.h"

std::unique_ptr<PageBase> PageFactory::create(AppContext& app, int tabIndex)
{
    switch (tabIndex) {
    case TabCatalog::NameServerLookup:
        return std::make_unique<CGetHostName>(app);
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
    case TabCatalog::DatabaseTests:
        return std::make_unique<CDatabaseTest>(app);
    case TabCatalog::WinSockInfo:
        return std::make_unique<CSocketInfo>(app);
    case TabCatalog::IdentServer:
        return std::make_unique<CServers>(app);
    default:
        return std::make_unique<PageBase>(app, tabIndex);
    }
}
