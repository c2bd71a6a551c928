#pragma once

#include "app/AppContext.h"
#include "icmp/AutoPingCsvLog.h"
#include "icmp/AutoPingLog.h"
#include "icmp/DestinationLookup.h"
#include "icmp/EchoIdentifierPool.h"
#include "icmp/EchoService.h"
#include "icmp/EchoToolPage.h"
#include "icmp/MillisecondClock.h"
#include "icmp/PingGraphModel.h"
#include "icmp/PingPageView.h"
#include "icmp/PingSetResult.h"
#include "icmp/PingSetup.h"
#include "icmp/PingStatistics.h"
#include "icmp/RawEchoSocket.h"
#include "icmp/ResultTable.h"
#include "support/PageTimers.h"

#include <cstdint>

struct PingOutcome;

// The Ping tab: sends "NumberOfPackets" echo requests to one host, one per
// tick of a pacing timer, on the echo service or on a raw ICMP socket, writes a
// line and a list row for each and ends with loss and round-trip statistics.
// With AutoPing checked a timer starts a whole set at a fixed interval and the
// end of each set logs losses to "autoping.log" and a row to "autoping.csv".
// Every finished set also goes to the graph. Every wait is a state left by a
// socket report, a timer or Stop.
class CPing : public EchoToolPage {
    Q_OBJECT
public:
    static constexpr int kHostId = 1000;
    static constexpr int kResultsId = 1001;
    static constexpr int kStopId = 1020;
    static constexpr int kSetupId = 1021;
    static constexpr int kPingId = 1024;
    static constexpr int kAnimationId = 1050;
    static constexpr int kResolveId = 1206;
    static constexpr int kAutoPingId = 1209;
    static constexpr int kListViewId = 1272;
    static constexpr int kClassicViewId = 1273;
    static constexpr int kGraphViewId = 1275;
    static constexpr int kHelpLinkId = 1288;
    static constexpr int kListId = 600;

    static constexpr int kEchoServiceTimer = 20;
    static constexpr int kRawSocketTimer = 30;
    static constexpr int kAutoPingTimer = 50;

    using ViewType = PingPageView::View;
    enum class Phase { Idle, LookingUp, Rounds };

    explicit CPing(AppContext& app, MillisecondClock& clock = MillisecondClock::program(),
                   QObject* parent = nullptr);
    ~CPing() override;

    void attachPingView(PingPageView* view) { pingView_ = view; }
    ResultTable& table() { return table_; }
    const ResultTable& table() const { return table_; }
    PingGraphModel& graph() { return graph_; }
    const PingGraphModel& graph() const { return graph_; }

    const PingSetup& setup() const { return setup_; }
    const PingStatistics& statistics() const { return statistics_; }
    Phase phase() const { return phase_; }
    bool resolvesNames() const { return resolveNames_; }
    bool autoPingChecked() const { return autoPing_; }
    ViewType viewType() const { return viewType_; }

    // Marks this tab's requests (identifier and sequence); one that no other
    // ICMP tab of the program holds by default.
    std::uint16_t echoIdentifier() const { return echoIdentifier_; }
    void setEchoIdentifier(std::uint16_t identifier) { echoIdentifier_ = identifier; }
    // The local time of the AutoPing log entries and of the sets' results
    // (tests set it).
    void setLogTime(std::function<QDateTime()> now);
    const AutoPingLog& autoPingLog() const { return autoPingLog_; }
    const AutoPingCsvLog& csvLog() const { return csvLog_; }

    // The tab's controls.
    void onPing();
    void onStop();
    void onSetup();
    void onResolveToggled(bool checked);
    void onAutoPingToggled(bool checked);
    void onViewType(ViewType type);
    void onEditAutoPingLog();

    void onCreate() override;
    void onActivate() override;
    void onDefaultAction() override { onPing(); }
    // Stops a running command and keeps the list view's column widths.
    void onReset() override;
    // Arguments: [HOST]; without one the host entry keeps its last query.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    bool piecesAreWholeLines() const override { return true; }
    bool commandContinues() const override { return autoPing_; }
    // The last set's statistics.
    QJsonObject resultSummary() const override { return statistics_.resultFields(); }

signals:
    // The activity animation runs exactly while a command is active.
    void animationRunning(bool running);
    // A set that sent something has ended, AutoPing's or not.
    void setFinished(const PingSetResult& set);

private:
    void onHostResolved(int error, std::uint32_t address, const QString& name);
    void startRawSocket();
    void writeHeader();

    void onTimer(int id);
    void echoServiceRound();
    void onEchoFinished(const EchoReply& reply);
    void rawSocketRound();
    void onDatagram(const ReceivedDatagram& datagram, const ReceiveTime& received);
    void onReceiveFailed(int error);
    void onRawTimeout();
    void nextRound(int timerId);
    void record(const PingOutcome& outcome);
    void endRounds();
    void finish();
    // The set's own record, after its statistics lines.
    void reportSet();
    // The two beeps of an AutoPing alarm, and its desktop notification.
    void raiseAlarm();
    void endSet();
    void readBackToday();

    // AutoPing's timer stopped and its check box cleared.
    void endAutoPing();
    void returnToIdle(bool ok);
    void showButtons();
    void showView();

    MillisecondClock& clock_;
    PingPageView* pingView_ = nullptr;
    PingSetup setup_;
    bool resolveNames_ = true;
    bool autoPing_ = false;
    ViewType viewType_ = ViewType::List;
    EchoIdentifierPool::Lease identifierLease_;
    std::uint16_t echoIdentifier_;

    Phase phase_ = Phase::Idle;
    quint32 destination_ = 0;
    QString destinationName_;
    int roundTimer_ = 0; // the running command's pacing timer
    int rowIndex_ = 0;   // the row of the request under way
    PingStatistics statistics_;
    std::vector<PingSetResult::Echo> echoes_; // of the running set
    std::function<QDateTime()> now_ = &QDateTime::currentDateTime;

    ResultTable table_;
    AutoPingLog autoPingLog_;
    AutoPingCsvLog csvLog_;
    PingGraphModel graph_;
    DestinationLookup destinationLookup_{app().resolver};
    PageTimers timers_;
    RawEchoSocket raw_;
    EchoService service_;
};
