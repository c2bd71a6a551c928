#pragma once

#include <QString>
#include <QStringList>
#include <span>

// The eighteen tabs of the main window, in their fixed order. Their
// command-line tools and page makers are in tabs/ToolRegistry.
struct TabInfo {
    const char* caption;        // tab caption, also the caption of its message boxes
    const char* className;      // page class that implements the tab
    int dialogResource;         // dialog number; help context = 0x20000 + this
    const char* helpPage;       // help page name ("ping" -> "pinghelp.html"); empty: no help
};

class TabCatalog {
public:
    enum Index {
        NameServerLookup, Finger, Ping, TraceRoute, Whois, GetUrl, ZodUdorevi, Daytime, Quote,
        Chargen, Echo, TimeSync, IdentServer, DatabaseTests, WinSockInfo, Help, Preferences, About,
        Count
    };

    static std::span<const TabInfo> tabs();
    static const TabInfo& tab(int index);
    // Help page file name of a tab, for example "pinghelp.html"; empty when it has none.
    static QString helpFileName(int index);
};
