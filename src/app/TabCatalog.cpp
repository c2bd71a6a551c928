/*
 * A fixed table holds one row per tab, and lookups go both ways through it: from a command-line
 * name to a tab index, and from an index to tool names or a help file name.
 */
#include "app/TabCatalog.h"

#include <array>

namespace {
// Rows must stand in the order of TabCatalog::Index, because a row is found by position alone.
// Leaving one out still compiles and ends the table with a row of null pointers; one too many does
// not compile.
constexpr std::array<TabInfo, TabCatalog::Count> kTabs{{
    {"Name Server Lookup", "CGetHostName", 102, "nslookup", "lookup dns listdomain"},
    {"Finger", "CFingerClient", 107, "finger", "finger"},
    {"Ping", "CPing", 109, "ping", "ping"},
    {"Trace Route", "CTraceRoute", 110, "traceroute", "traceroute"},
    {"Whois", "CWhois", 112, "whois", "whois"},
    {"What's New at CorvaneSW", "CGetURL", 114, "geturl", "geturl"},
    {"ZodUdorevi", "CZodUdorevi", 124, "zodudorevi", "scan"},
    {"Daytime", "CDaytime", 119, "daytime", "daytime"},
    {"Quote", "CQuote", 120, "quote", "quote"},
    {"Character Generator", "CChargen", 135, "chargen", "chargen"},
    {"Echo", "CEcho", 137, "echo", "echo"},
    {"Time Sync", "CTimeSync", 149, "timesync", "timesync"},
    {"IDENT Server", "CServers", 150, "servers", "identd"},
    {"Database Tests", "CDatabaseTest", 187, "dbtest", "dbtest"},
    {"WinSock Info", "CSocketInfo", 104, "wsinfo", "wsinfo"},
    {"Help", "CHelpTab", 105, "", "helptext"},
    {"Preferences", "CPreferences", 134, "preferences", "preferences"},
    {"About", "CAboutTab", 103, "", "about"},
}};
} // namespace

std::span<const TabInfo> TabCatalog::tabs() { return kTabs; }

// A negative index turns into a huge std::size_t, so at() throws std::out_of_range for it as for
// one past the end.
const TabInfo& TabCatalog::tab(int index) { return kTabs.at(static_cast<std::size_t>(index)); }

int TabCatalog::indexOfTool(const QString& tool)
{
    for (int i = 0; i < Count; ++i) {
        // Whole names match, with regard to case: "dns" gives 0, "DNS" gives -1.
        if (tools(i).contains(tool))
            return i;
    }
    return -1;
}

QStringList TabCatalog::tools(int index)
{
    return QString::fromLatin1(tab(index).cliTool).split(u' ', Qt::SkipEmptyParts);
}

QString TabCatalog::helpFileName(int index)
{
    const TabInfo& info = tab(index);
    return *info.helpPage ? QString::fromLatin1(info.helpPage) + QStringLiteral("help.html") : QString();
}
