#pragma once

#include "app/ToolCapabilities.h"
#include "app/WriteReporter.h"
#include "support/HostLookup.h"
#include "support/SocketsStartupData.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class DesktopNotifier;
class EchoIdentifierPool;
class IdentServer;
class PageView;
class SettingsStore;
class SheetView;

// Application-wide state shared by every tab: read at start-up, owned by the
// application object, handed to each page by reference.
class AppContext {
public:
    // Hands `settings` the program's write reporter for as long as it lives.
    AppContext(SettingsStore& settings, QString dataFolder);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    SettingsStore& settings() const { return settings_; }

    // Per-user data folder that holds history files and logs; ends in "/".
    const QString& dataFolder() const { return dataFolder_; }
    QString dataFilePath(const QString& fileName) const { return dataFolder_ + fileName; }

    bool historyEnabled = true;     // Preferences/SavePreviousEntries
    int ttlOption = 0;              // Preferences/TTLOption: 0 automatic, 1 Winsock 2.0, 2 other
    bool minimizeToTray = false;    // Preferences/MinimizeToTray
    std::uint32_t osCode = 0;       // IDOperatingSystem()
    SocketsStartupData socketsData; // filled when the sockets layer starts
    bool socketsAvailable = false;
    bool diagnosticsLog = false; // Ctrl+L toggles "dx.log"
    QString findText;            // last Find text, shared by all tabs
    QString autoPasteHost;       // AutoPaste host text; empty when none
    bool showBanner = true;      // Preferences/Banner: taken 2.5 s after start, set by Preferences
    QString localNameLine;       // "Local name: ..." for the About tab
    QString localAddressLine;    // "IP Address: ..." for the About tab

    // Starts the sockets layer on behalf of the whole program; returns "" or the
    // failure text. The window sets it and its first tab calls it when created.
    // Null on the command line, which starts the layer itself before every tool.
    std::function<QString(PageView& firstTab)> startSockets;

    // The command line's way for a page to give up a capability once the work
    // that needed it is done. Null in the window, which keeps what it was
    // given for the whole run, and in tests.
    std::function<void(ToolCapabilities::Capability)> releaseCapability;

    // The main window's shared buttons; null on the command line.
    SheetView* sheet = nullptr;
    // Desktop notifications; null on the command line.
    DesktopNotifier* notifier = nullptr;

    // What the pages' host lookups ask; empty for the system resolver.
    HostLookup::Resolver resolver;

    // Echo identifiers of the ICMP pages, made by the first one that asks.
    std::shared_ptr<EchoIdentifierPool> echoIdentifiers;
    // The IDENT server, run by the Name Server Lookup page of the window for the
    // whole run and switched by the IDENT Server tab; null without the window.
    IdentServer* identServer = nullptr;
    // Its port: 113, or another for a server behind a forwarded port (and tests).
    quint16 identPort = 113;

    // Hears how the writes of the settings, the history lists and the logs go.
    WriteReporter writeReporter;

private:
    SettingsStore& settings_;
    QString dataFolder_;
};
