#pragma once

#include "app/AppContext.h"
#include "app/ToolPage.h"
#include "identd/IdentServer.h"
#include "lookup/ResolverSetup.h"
#include "support/HostEntry.h"
#include "support/HostLookup.h"
#include "support/PageTimers.h"
#include "support/ResolverLibrary.h"

#include <QStringList>
#include <cstdint>

class LookupPageView;

// The Name Server Lookup tab: turns a host name into its official name, its
// addresses and its aliases, or a dotted address into its name, through the
// system resolver. As the window's first tab it also starts the sockets layer
// for the whole program and shows this computer's own name and address. Its
// advanced queries ask a chosen name server for records of one type, or list
// a zone, through the resolver library.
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
        static constexpr const char* kServerNotFound =
            "Error getting Name Server address:\r\n%1\r\n\r\nPlease use \"Setup\" to choose another Name "
            "Server."; // 57502
        static constexpr const char* kActivatingServer =
            "Activating name server connection...please wait...\r\n";                                // 57500
        static constexpr const char* kActivatingOptions = "Activating Options...Please wait...\r\n"; // 57501
        static constexpr const char* kSettingUpResolver =
            "Setting up resolver with this name server.\r\n"; // 57536
        static constexpr const char* kSettingNewServer =
            "*Setting new name server using resolution from your computer's default name server...\r\n";
        static constexpr const char* kNoNameServer =
            "No name server to ask: the computer's configuration names no IPv4 name server.\r\n";
        static constexpr const char* kQueryStatus = "[%1]";
        static constexpr const char* kLookingUp = "Looking up [%1]\r\n\r\n";
        static constexpr const char* kListingDomain = "Listing domain [%1]\r\n\r\n";
    };

    // The string numbers of the tab's own errors, as their records give them.
    static constexpr int kHostMissingNumber = 57453;
    static constexpr int kLocalNameUnknownNumber = 195;

    static constexpr int kBannerTimer = 6;
    static constexpr int kBannerDelayMs = 2500;
    static constexpr const char* kSettingsSection = "NSLOOKUPSetup";
    static constexpr const char* kHistoryFile = "nslookup.dat";
    static constexpr const char* kCurrentServersFile = "nslkdef.dat";
    static constexpr const char* kRootServersFile = "nslkroot.dat";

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
    // Lookup: the hosts found; dns: the responses and their records; listdomain:
    // the zone's records; each with the errors.
    QJsonObject resultSummary() const override;
    // `lanterna lookup HOST`: a Simple Query for HOST; `lanterna dns` and
    // `lanterna listdomain` run Adv Query and List Domain.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // The results and a listing go unkept and unbounded.
    void onResultsStreamed() override;
    void attachLookupView(LookupPageView* view) { lookupView_ = view; }

    // Looks up the host entry's text: by address for a dotted address, else by name.
    void simpleQuery();
    // Asks the current name server for the host entry's records of the query type.
    void advancedQuery();
    // Lists the zone that the host entry names, from the current name server.
    void listDomain();
    // Opens the Advanced Query Options dialog; on OK sets up its name server.
    void advancedQuerySetup();
    // Cancels the running lookup, query or listing; the page becomes idle.
    void stop();

    const ResolverSetup& resolverSetup() const { return setup_; }
    bool isResolverActive() const { return resolverActive_; }
    const HostHistory& currentServers() const { return currentServers_; }
    const HostHistory& rootServers() const { return rootServers_; }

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
    void reportResolverEvents();
    void reportRecords(const QString& section, const QList<DnsRecord>& records);
    // An error the results show, for the host text; `server`: the name server
    // that could not be found or set up, when the error is about it.
    void reportError(int code, const QString& text, const QString& server = {});
    void setStatus(const QString& text);
    void setAnimating(bool running);
    void setBannerShown(bool shown);
    // Ends the Simple Query: idle, "Ready.", and tells who started it.
    void finishQuery(bool ok);
    void onLookupFinished(std::uint64_t id, int error, const HostEntry& entry);
    void showHostEntry(const HostEntry& entry);
    void onTimer(int id);

    enum class Advanced { Query, ListDomain };
    void startAdvanced(Advanced command);
    // Runs the command on the host text, recording it in the history and as
    // the last query when `record`; false when it has ended at once.
    bool runAdvanced(bool record = true);
    void onResolverFinished(bool answered);
    // Sets up the server of `setup_`: at once for a dotted address, else after its lookup.
    void setNameServer();
    void onNameServerFound(int error, const HostEntry& entry);
    void finishAdvanced(bool ok);
    bool startAdvancedCommandLine(Advanced command, const ToolArguments& args, QString* error);

    HostLookup lookup_{app().resolver};
    IdentServer identServer_{app()};
    PageTimers timers_;
    ResolverLibrary resolver_;
    ResolverSetup setup_;
    HostHistory currentServers_;
    HostHistory rootServers_;
    LookupPageView* lookupView_ = nullptr;
    std::uint64_t lookupId_ = 0;
    std::uint64_t serverLookupId_ = 0;
    Advanced command_ = Advanced::Query;
    QStringList queued_;          // the names a command line asks in turn after this one
    int queuedCount_ = 0;         // how many names it gave
    bool resolverActive_ = false; // the last name server set-up succeeded
    bool serverAddress_ = false;  // the name server was given as a dotted address
    bool allAnswered_ = true;
    struct Counts {
        int hosts = 0;
        int responses = 0;
        qint64 records = 0; // a listing on the command line may never end
        int errors = 0;
    } counts_;
    QString statusText_;
    bool localHostMode_ = false;
    bool bannerShown_ = true;
    bool animating_ = false;
};
