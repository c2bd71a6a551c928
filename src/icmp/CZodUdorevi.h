#pragma once

#include "app/AppContext.h"
#include "app/HostHistory.h"
#include "app/ToolPage.h"
#include "icmp/EchoIdentifierPool.h"
#include "icmp/EchoService.h"
#include "icmp/HostsFile.h"
#include "icmp/HostsFileStore.h"
#include "icmp/MillisecondClock.h"
#include "icmp/ParallelScan.h"
#include "icmp/RawEchoSocket.h"
#include "icmp/ZodUdoreviSetup.h"
#include "support/HostLookup.h"
#include "support/LockWaiter.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class ZodUdoreviPageView;
struct EchoToolWording;
struct EchoReply;

// The ZodUdorevi tab: pings every address from a start address to an end
// address, one after the other, on the echo service or on a raw ICMP socket,
// and lists those that answer, with their names when asked; it can add them
// to the hosts file. Verify pings every address the hosts file lists. Each
// attempt is send, wait, decide: a phase left by a socket report, a time-out,
// a name's lookup or Stop, never a loop that waits.
class CZodUdorevi : public ToolPage {
    Q_OBJECT
public:
    static constexpr int kStatusId = 1004;
    static constexpr int kStopId = 1020;
    static constexpr int kSetupId = 1021;
    static constexpr int kAnimationId = 1050;
    static constexpr int kStartButtonId = 1083;
    static constexpr int kResultsId = 1085;
    static constexpr int kTranslateId = 1086;
    static constexpr int kIgnoreGatewayId = 1129;
    static constexpr int kAddToHostsId = 1130;
    static constexpr int kVerifyId = 1131;
    static constexpr int kStartId = 1155;
    static constexpr int kEndId = 1156;
    static constexpr int kHelpLinkId = 1287;

    enum class Command { None, Scan, Verify };
    enum class Phase {
        Idle,
        Waiting, // an attempt is out
        Pacing,  // the next step waits its turn on the event loop
        Naming,  // the reverse lookup of an address that answered
        Locking, // the marker or a responder's entry waits for the hosts file's lock
    };

    // One address that answered a scan: the address that answered (a router's,
    // for an unreachable message counted as the answer), its name when one
    // was asked for ("" when none was found) and how long the answer took.
    struct Responder {
        std::uint32_t pinged = 0;
        std::uint32_t address = 0;
        std::optional<QString> name;
        std::int64_t roundTripUs = 0;
    };

    explicit CZodUdorevi(AppContext& app, MillisecondClock& clock = MillisecondClock::program(),
                         QObject* parent = nullptr);
    ~CZodUdorevi() override;

    void attachZodView(ZodUdoreviPageView* view) { zodView_ = view; }

    const ZodUdoreviSetup& setup() const { return setup_; }
    const QString& endText() const { return endText_; }
    const HostHistory& endHistory() const { return endHistory_; }
    Command command() const { return command_; }
    Phase phase() const { return phase_; }
    bool translatesNames() const { return translate_; }
    bool ignoresGateways() const { return ignoreGateway_; }
    bool addsToHosts() const { return addToHosts_; }
    std::uint16_t echoIdentifier() const { return identifier_.value(); }
    // The last scan's answers, in the order they came.
    const std::vector<Responder>& responders() const { return responders_; }
    qint64 pingedCount() const { return pinged_; }
    qint64 respondedCount() const { return responded_; }
    // A scan's "scanned" and "responders"; a verify's "entries" and "responders".
    QJsonObject resultSummary() const override;

    // The tab's controls.
    void onStart();
    void onStop();
    void onSetup();
    void onVerify();
    void onTranslateToggled(bool checked);
    void onIgnoreGatewayToggled(bool checked);
    void onAddToHostsToggled(bool checked);

    void onCreate() override;
    void onActivate() override;
    void onDefaultAction() override { onStart(); }
    void onReset() override;
    // Arguments: [--verify] [--add-to-hosts] [--no-ignore-gateway] START END,
    // the addresses left out with --verify.
    bool startCommandLine(const ToolArguments& args, QString* error) override;

signals:
    // The activity animation runs exactly while a scan or a verify is active.
    void animationRunning(bool running);
    void endHistoryChanged(const QStringList& entries);

protected:
    bool takesAutoPaste(const QString& text) const override;

private:
    enum class Next { AfterUnanswered, NextTarget };

    void takeEntries();
    void setEndText(const QString& text);
    void setStatusText(const QString& text) { showStatusLine(kStatusId, text); }
    void setChecked(int controlId, bool checked);
    bool openEchoPath(const EchoToolWording& wording);
    // Start's steps once the hosts file has its marker, or could not take it.
    void markerDone(HostsFileStore::WriteOutcome outcome);
    void beginScan();
    QString hostsPath() const;

    void pingAddress();
    void attempt();
    void attemptRaw();
    void schedule(Next next);
    void onStep();
    void onDatagram(const ReceivedDatagram& datagram, const ReceiveTime& received);
    void onReceiveFailed(int error);
    void onEchoFinished(const EchoReply& reply);
    void responded(std::uint32_t address, std::int64_t roundTripUs);
    void reportVerdict(bool answered, std::int64_t roundTripUs = 0);
    void reportError(int errorCode, const QString& errorText) const;
    // Shows one of the tab's own refusals as the whole results text.
    void showRefusal(const char* text);
    void afterUnanswered();
    void nextTarget();
    void onNameFinished(std::uint64_t id, int error, const HostEntry& entry);
    void nameFound(int error, const HostEntry& entry);
    void writeResponder(Responder responder);
    // Writes the responder's lines; false when its hosts entry waits for the
    // file's lock, and the line comes, and the scan goes on, once it is had.
    bool writeLine(Responder responder);
    void finishLine(Responder responder, std::optional<HostsFileStore::WriteOutcome> hostsOutcome);
    void onEntryWaitOver(HostsFileStore::WriteOutcome outcome);
    // Retries `write` on the event loop until it has the hosts file's lock,
    // then gives `done` its outcome.
    void waitForHostsFile(std::function<std::optional<HostsFileStore::WriteOutcome>()> write,
                          std::function<void(HostsFileStore::WriteOutcome)> done);
    // Gives up the entry waiting for the lock: it is not written.
    void abandonHostsWrite();
    bool startParallel(std::uint32_t start, std::uint32_t end);
    void onParallelAddress(std::uint32_t pinged, std::optional<std::uint32_t> answeredBy,
                           std::int64_t roundTripUs);
    void nameParallel();
    void writeParallel();
    void stopParallel();
    void verifyEntry();
    // `ok` is false when the command ends without the result it is for: a
    // refused range, a hosts file with nothing to verify, a failed receive.
    void endCommand(bool ok = true);
    // Shows how much of the range is done and how many hosts answered so far.
    void showScanProgress();

    MillisecondClock& clock_;
    ZodUdoreviPageView* zodView_ = nullptr;
    ZodUdoreviSetup setup_;
    bool translate_ = false;
    bool ignoreGateway_ = true;
    bool addToHosts_ = false;
    QString endText_;
    HostHistory endHistory_;
    EchoIdentifierPool::Lease identifier_;
    // The echo payload text at the start, then zeros.
    QByteArray sendBuffer_;

    Command command_ = Command::None;
    Phase phase_ = Phase::Idle;
    Next next_ = Next::NextTarget;
    bool onRawPath_ = false;
    // The range as 64-bit numbers, so that an end at 255.255.255.255 ends.
    std::uint64_t current_ = 0;
    std::uint64_t last_ = 0;
    int attempt_ = 0;
    std::uint16_t sequence_ = 0;
    QDeadlineTimer deadline_;
    qint64 pinged_ = 0;
    qint64 responded_ = 0;
    qint64 rangeSize_ = 0;        // addresses in the range of the scan under way
    qint64 parallelFinished_ = 0; // of those, the parallel scan's finished addresses
    std::vector<Responder> responders_;
    std::optional<Responder> naming_;
    std::uint64_t lookupId_ = 0;
    // The responder whose hosts entry waits for the lock, and the attempt's outcome.
    std::optional<Responder> hostsWriting_;
    std::optional<HostsFileStore::WriteOutcome> hostsOutcome_;
    // The parallel scan's answers in address order, each waiting for its name.
    struct Pending {
        Responder responder;
        std::uint64_t lookupId = 0;
        bool ready = false;
    };
    bool parallel_ = false;
    bool parallelDone_ = false;
    std::deque<Pending> pending_;
    int namesInFlight_ = 0;
    std::vector<HostsFile::VerifyEntry> verifyEntries_;
    std::size_t verifyIndex_ = 0;
    Command lastCommand_ = Command::None; // for the summary, once the command is over
    qint64 verified_ = 0;                 // entries pinged by the last verify
    qint64 verifiedOk_ = 0;               // and those that answered

    HostLookup lookup_{app().resolver};
    QTimer step_;
    LockWaiter hostsWait_;
    RawEchoSocket raw_;
    EchoService service_;
    ParallelScan parallelScan_;
};
