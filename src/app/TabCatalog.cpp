#include "app/TabCatalog.h"

#include <array>

namespace {
constexpr std::array<TabInfo, TabCatalog::Count> kTabs{{
    {"Name Server Lookup", "CGetHostName", 102, "nslookup"},
    {"Finger", "CFingerClient", 107, "finger"},
    {"Ping", "CPing", 109, "ping"},
    {"Trace Route", "CTraceRoute", 110, "traceroute"},
    {"Whois", "CWhois", 112, "whois"},
    {"What's New at CorvaneSW", "CGetURL", 114, "geturl"},
    {"ZodUdorevi", "CZodUdorevi", 124, "zodudorevi"},
    {"Daytime", "CDaytime", 119, "daytime"},
    {"Quote", "CQuote", 120, "quote"},
    {"Character Generator", "CChargen", 135, "chargen"},
    {"Echo", "CEcho", 137, "echo"},
    {"Time Sync", "CTimeSync", 149, "timesync"},
    {"IDENT Server", "CServers", 150, "servers"},
    {"Database Tests", "CDatabaseTest", 187, "dbtest"},
    {"WinSock Info", "CSocketInfo", 104, "wsinfo"},
    {"Help", "CHelpTab", 105, ""},
    {"Preferences", "CPreferences", 134, "preferences"},
    {"About", "CAboutTab", 103, ""},
}};
} // namespace

std::span<const TabInfo> TabCatalog::tabs() { return kTabs; }

// A negative index turns into a huge std::size_t, so at() throws std::out_of_range for it as for
// one past the end.
const TabInfo& TabCatalog::tab(int index) { return kTabs.at(static_cast<std::size_t>(index)); }

QString TabCatalog::helpFileName(int index)
{
    const TabInfo& info = tab(index);
    return *info.helpPage ? QString::fromLatin1(info.helpPage) + QStringLiteral("help.html") : QString();
}
