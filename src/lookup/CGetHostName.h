#pragma once

#include "app/AppContext.h"
#include "app/ToolPage.h"
#include "identd/IdentServer.h"
#include "support/HostEntry.h"
#include "support/HostLookup.h"
#include "support/PageTimers.h"

#include <cstdint>

// The Name Server Lookup tab: turns a host name into its official name, its
// addresses and its aliases, or a dotted address into its name, through the
// system resolver. As the window's first tab it also starts the sockets layer
// for the whole program and shows this computer's own name and address.
class CGetHostName : public ToolPage {
    Q_OBJECT
public:
    enum Control {
        HostCombo = 1000,
        SimpleQuery = 1002,
        Status = 1012,
        Stop = 1020,
        Animation = 1050,
        AdvQuery = 1219,
        AdvQuerySetup = 1237,
        ListDomain = 1239,
        Banner = 1249,
        HelpLink = 1279,
    };

    // The page's texts, with their string numbers where they have one.
    struct Text {
        static constexpr const char* kReadyInitial = "Ready";
        static constexpr const char* kReady = "Ready.";
        static constexpr const char* kLookupFailed = "Error getting host address:\r\n%1";         // 5
        static constexpr const char* kAttemptingCancellation = "Attempting cancellation...";      // 13
        static constexpr const char* kNothingToSaveCaption = "NSLOOKUP";                          // with 158
        static constexpr const char* kHostHeader = "[%1]\r\n";                                    // 190
        static constexpr const char* kTranslatedName = "Translated Name: ";                       // 191
        static constexpr const char* kLocalName = "Local name: ";                                 // 192
        static constexpr const char* kIpAddress = "IP Address: ";                                 // 193
        static constexpr const char* kAlias = "Alias: ";                                          // 194
        static constexpr const char* kLocalNameUnknown = "Cannot determine local host name.\r\n"; // 195
        static constexpr const char* kLocalHostHeader = "This Computer's Name and IP Address:\r\n";
        static constexpr const char* kSimpleQueryTip =
            "Initiate a query to resolve the host's name or IP address.";                   // 57346
        static constexpr const char* kStopTip = "Cancel current activity.";                 // 57348
        static constexpr const char* kGettingHostByName = "Getting host by name.";          // 57401
        static constexpr const char* kGettingHostByAddress = "Getting host by address.";    // 57402
        static constexpr const char* kHostMissing = "Host Computer Name or IP is missing."; // 57453
        static constexpr const char* kParsingResults = "Parsing results";                   // 57454
        static constexpr const char* kNetworkHint =
            "If you DO NOT currently have an active network connection, press cancel now.";     // 57466
        static constexpr const char* kAdvQuerySetupTip = "Advanced Query Setup";                // 57503
        static constexpr const char* kAdvQueryTip = "Do Advanced Query  (full NSLOOKUP query)"; // 57504
        static constexpr const char* kListDomainTip =
            "Lists Domain Computers registered in Authoritative Name Server."; // 57505
    };

    static constexpr int kBannerTimer = 6;
    static constexpr int kBannerDelayMs = 2500;
    static constexpr const char* kSettingsSection = "NSLOOKUPSetup";
    static constexpr const char* kHistoryFile = "nslookup.dat";

    explicit CGetHostName(AppContext& app, QObject* parent = nullptr);
    ~CGetHostName() override;

    // Starts the sockets layer (in the window), looks up this computer's own
    // name, fills the controls, starts the banner timer and (in the window)
    // the IDENT server.
    void onCreate() override;
    void onActivate() override;
    void onDefaultAction() override { simpleQuery(); }
    // Ignored while a query runs; Print beeps then.
    void onSheetCommand(SheetCommand command) override;
    void onReset() override;
    // `lanterna lookup HOST`: a Simple Query for HOST.
    bool startCommandLine(const QStringList& args, QString* error) override;

    // Looks up the host entry's text: by address for a dotted address, else by name.
    void simpleQuery();
    // Cancels the running lookup; the page becomes idle.
    void stop();

    const QString& statusText() const { return statusText_; }
    bool isLocalHostMode() const { return localHostMode_; }
    bool isBannerShown() const { return bannerShown_; }
    bool isAnimating() const { return animating_; }

signals:
    // The colour banner is shown above a short results pane, or hidden.
    void bannerChanged(bool shown);
    // The busy animation runs, or stops and goes back to its first frame.
    void animationChanged(bool running);

protected:
    bool hasRichTextPane() const override { return true; }

private:
    void setStatus(const QString& text);
    void setAnimating(bool running);
    void setBannerShown(bool shown);
    // Ends the Simple Query: idle, "Ready.", and tells who started it.
    void finishQuery(bool ok);
    void onLookupFinished(std::uint64_t id, int error, const HostEntry& entry);
    void showHostEntry(const HostEntry& entry);
    void onTimer(int id);

    HostLookup lookup_{app().resolver};
    IdentServer identServer_{app()};
    PageTimers timers_;
    std::uint64_t lookupId_ = 0;
    QString statusText_;
    bool localHostMode_ = false;
    bool bannerShown_ = true;
    bool animating_ = false;
};
