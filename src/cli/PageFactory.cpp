#include "cli/PageFactory.h"

#include "app/PageBase.h"
#include "app/TabCatalog.h"
#include "icmp/CPing.h"
#include "lookup/CGetHostName.h"
#include "services/CDaytime.h"
#include "services/CFingerClient.h"
#include "services/CQuote.h"
#include "services/CWhois.h"

std::unique_ptr<PageBase> PageFactory::create(AppContext& app, int tabIndex)
{
    switch (tabIndex) {
    case TabCatalog::NameServerLookup:
        return std::make_unique<CGetHostName>(app);
    case TabCatalog::Finger:
        return std::make_unique<CFingerClient>(app);
    case TabCatalog::Ping:
        return std::make_unique<CPing>(app);
    case TabCatalog::Daytime:
        return std::make_unique<CDaytime>(app);
    case TabCatalog::Quote:
        return std::make_unique<CQuote>(app);
    case TabCatalog::Whois:
        return std::make_unique<CWhois>(app);
    default:
        return std::make_unique<PageBase>(app, tabIndex);
    }
}
