#pragma once

#include "app/AppContext.h"
#include "icmp/DestinationLookup.h"
#include "icmp/EchoIdentifierPool.h"
#include "icmp/EchoService.h"
#include "icmp/EchoToolPage.h"
#include "icmp/MillisecondClock.h"
#include "icmp/PingStatistics.h"
#include "icmp/RawEchoSocket.h"
#include "icmp/ResultTable.h"
#include "icmp/TraceHop.h"
#include "icmp/TraceSetup.h"
#include "support/HostLookup.h"
#include "support/PageTimers.h"

#include <QTimer>
#include <cstdint>
#include <vector>

class TraceRoutePageView;
struct EchoReply;

// The Trace Route tab: echo requests to one host whose TTL grows by one per
// hop, from "StartingHop" up to "TTL", on the echo service or on a raw ICMP
// socket. Each hop gets a line and a list row, with the name of the router
// that answered when names are wanted; a silent hop is tried "Retries" more
// times. Statistics end the trace. Every wait (the hop timer, a probe's
// time-out, the pause between attempts, a hop's reverse lookup) is a phase
// left by a socket report, a timer, a lookup's answer or Stop.
class CTraceRoute : public EchoToolPage {
    Q_OBJECT
public:
    static constexpr int kHostId = 1000;
    static constexpr int kResultsId = 1001;
    static constexpr int kStopId = 1020;
    static constexpr int kSetupId = 1021;
    static constexpr int kTraceId = 1029;
    static constexpr int kAnimationId = 1050;
    static constexpr int kResolveId = 1206;
    static constexpr int kListViewId = 1272;
    static constexpr int kClassicViewId = 1273;
    static constexpr int kHelpLinkId = 1299;
    static constexpr int kListId = 600;

    static constexpr int kEchoServiceTimer = 20;
    static constexpr int kRawSocketTimer = 30;

    enum class ViewType { List = 0, Classic = 1 };
    enum class Phase {
        Idle,
        LookingUp,   // the destination's lookup
        AwaitingHop, // the hop timer runs
        Waiting,     // a probe is out
        Pausing,     // "Frequency" ms between two attempts at a hop
        NamingHop,   // the reverse lookup of the address that answered
    };

    explicit CTraceRoute(AppContext& app, MillisecondClock& clock = MillisecondClock::program(),
                         QObject* parent = nullptr);
    ~CTraceRoute() override;

    void attachTraceView(TraceRoutePageView* view) { traceView_ = view; }
    ResultTable& table() { return table_; }
    const ResultTable& table() const { return table_; }

    const TraceSetup& setup() const { return setup_; }
    Phase phase() const { return phase_; }
    bool resolvesNames() const { return resolveNames_; }
    ViewType viewType() const { return viewType_; }
    // Marks this tab's requests on the raw socket; no other ICMP tab of the
    // program holds the same one while this page lives.
    std::uint16_t echoIdentifier() const { return identifier_.value(); }
    // The hops of the last trace, as found.
    const std::vector<TraceHop>& hops() const { return hops_; }

    // The tab's controls.
    void onTrace();
    void onStop();
    void onSetup();
    void onResolveToggled(bool checked);
    void onViewType(ViewType type);

    void onCreate() override;
    void onActivate() override;
    void onDefaultAction() override { onTrace(); }
    // Stops a running trace and keeps the list view's column widths.
    void onReset() override;
    // Arguments: [HOST]; without one the host entry keeps its last query.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    bool piecesAreWholeLines() const override { return true; }
    // "hops" probed, "reached" (the destination answered), "destination" and "host".
    QJsonObject resultSummary() const override;
    // Its message boxes say "TraceRoute", while the tab reads "Trace Route".
    QString caption() const override;

signals:
    // The activity animation runs exactly while a trace is active.
    void animationRunning(bool running);

private:
    void onHostResolved(int error, std::uint32_t address, const QString& name);
    void onLookupFinished(std::uint64_t id, int error, const HostEntry& entry);
    void onHopNameFinished(int error, const HostEntry& entry);
    bool openRawSocket();
    void writeHeader();

    bool onRawPath() const { return hopTimer_ == kRawSocketTimer; }
    void onTimer(int id);
    void startHop();
    void probe();
    void probeRaw();
    void onEchoFinished(const EchoReply& reply);
    void onDatagram(const ReceivedDatagram& datagram, const ReceiveTime& received);
    void onReceiveFailed(int error);
    void onNoAnswer();
    void onPauseOver();
    TraceHop hopOfThisProbe(TraceHop::Kind kind) const;
    void nameHop(TraceHop hop);
    void writeAnswer(const TraceHop& hop);
    void record(const TraceHop& hop);
    TraceHop sendErrorHop(int error) const;
    // Shows a datagram that answers nothing of the hop and waits on.
    void passOver(const TraceHop& hop);
    void endHop();
    void endTrace();
    void writeStatistics();
    void writeHints();

    void returnToIdle(bool ok);
    void showButtons();
    void showView();

    MillisecondClock& clock_;
    TraceRoutePageView* traceView_ = nullptr;
    TraceSetup setup_;
    int maximumHops_ = 64;
    bool resolveNames_ = true;
    ViewType viewType_ = ViewType::List;
    EchoIdentifierPool::Lease identifier_;

    Phase phase_ = Phase::Idle;
    std::uint64_t lookupId_ = 0; // a hop's reverse lookup; 0: none pending
    bool stopped_ = false;       // Stop cut this trace short
    quint32 destination_ = 0;
    QString destinationName_;
    int hopTimer_ = 0;   // the running trace's hop timer
    int hopCounter_ = 0; // hops probed; the next probe has TTL hopCounter_ + 1
    int attempt_ = 0;    // of the hop under way, from 1
    int probeTtl_ = 0;   // TTL of the probe under way
    std::uint16_t lastSequence_ = 0;
    std::optional<TraceHop> naming_; // the answer whose name is being looked up
    PingStatistics statistics_;
    std::vector<TraceHop> hops_;

    ResultTable table_;
    DestinationLookup destinationLookup_{app().resolver};
    HostLookup lookup_{app().resolver};
    PageTimers timers_;
    QTimer pause_;
    RawEchoSocket raw_;
    EchoService service_;
};
