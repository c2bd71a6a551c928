/*
 * Traces the route to a host by sending echo requests with a rising TTL, one hop at a time,
 * through the echo service or a raw ICMP socket. onTrace() starts the host lookup,
 * onHostResolved() picks the path and sets the hop timer, and its tick leads through startHop() to
 * probe(). The answer goes by way of nameHop() to record(), other outcomes go there directly, and
 * endHop() then sets the timer again or calls endTrace(). No step blocks: phase_ names the wait
 * under way so that onStop() can end it, and a cleared busy flag makes the next endHop() finish
 * the trace.
 */
#include "icmp/CTraceRoute.h"

#include "app/ToolArguments.h"

#include "app/FontDescription.h"
#include "app/PageView.h"
#include "app/ResultFields.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/SheetView.h"
#include "icmp/EchoReply.h"
#include "icmp/EchoTransportChoice.h"
#include "icmp/PingOutcome.h"
#include "icmp/TraceClassifier.h"
#include "icmp/TraceRoutePageView.h"
#include "icmp/TraceTexts.h"
#include "support/SocketsError.h"

#include <map>
#include <set>

namespace {
const QString kSection = QString::fromLatin1(TraceSetup::kSection);
constexpr int kTypeEchoReply = 0;

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

QList<ResultTable::Column> traceColumns()
{
    return {{"Hop", 34}, {"IP", 118}, {"Host Name", 130}, {"msec", 44}, {"Type", 64}, {"Status", 400}};
}
} // namespace

CTraceRoute::CTraceRoute(AppContext& app, MillisecondClock& clock, QObject* parent)
    : EchoToolPage(app, TabCatalog::TraceRoute, kHostId, QStringLiteral("trace.dat"), parent), clock_(clock),
      identifier_(EchoIdentifierPool::lease(EchoIdentifierPool::of(app))), table_(traceColumns()),
      raw_(clock), service_(clock)
{
    SettingsStore& settings = app.settings();
    setup_ = TraceSetup::read(settings);
    // A copy of setup_.ttl that startHop() checks; whoever changes setup_ must refresh it too, as
    // onSetup() does.
    maximumHops_ = setup_.ttl;
    resolveNames_ = settings.readInt(SettingsCatalog::setting(TraceSetup::kSection, "ResolveIPtoName")) != 0;
    // A stored 1 selects the classic view; other values fall back to the list.
    viewType_ = settings.readInt(SettingsCatalog::setting(TraceSetup::kSection, "ViewType")) == 1
                    ? ViewType::Classic
                    : ViewType::List;
    table_.readWidths(settings, kSection);

    // One pause must give one onPauseOver(). A repeating timer would raise attempt_ and send
    // another request while the retry is still waiting.
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);
    connect(&pause_, &QTimer::timeout, this, &CTraceRoute::onPauseOver);
    connect(&destinationLookup_, &DestinationLookup::finished, this, &CTraceRoute::onHostResolved);
    connect(&lookup_, &HostLookup::finished, this, &CTraceRoute::onLookupFinished);
    connect(&timers_, &PageTimers::timeout, this, &CTraceRoute::onTimer);
    connect(&raw_, &RawEchoSocket::datagramReceived, this, &CTraceRoute::onDatagram);
    connect(&raw_, &RawEchoSocket::receiveFailed, this, &CTraceRoute::onReceiveFailed);
    connect(&raw_, &RawEchoSocket::waitTimedOut, this, &CTraceRoute::onNoAnswer);
    connect(&service_, &EchoService::finished, this, &CTraceRoute::onEchoFinished);
}

CTraceRoute::~CTraceRoute() = default;

QString CTraceRoute::caption() const
{
    return text(TraceTexts::kCaption);
}

void CTraceRoute::onCreate()
{
    ToolPage::onCreate();
    setHostText(
        app().settings().readText(kSection, QStringLiteral("lastQuery"), QStringLiteral("localhost")));
    setStatusText(text(TraceTexts::kReady));
    if (traceView_) {
        traceView_->setChecked(kResolveId, resolveNames_);
        traceView_->setListFont(FontDescription::readOrRepair(app().settings()).toQFont());
    }
    showView();
}

void CTraceRoute::onActivate()
{
    ToolPage::onActivate();
    // The font is read again on each activation, so a change made while another tab was in front
    // is taken up here.
    if (traceView_)
        traceView_->setListFont(FontDescription::readOrRepair(app().settings()).toQFont());
    showButtons();
}

void CTraceRoute::onTrace()
{
    // A second start during a trace would reset the hops and counters that the pending reports
    // still use.
    if (isBusy())
        return;
    takeHostEntry();
    // A refused entry returns before anything is cleared, so the previous trace's results stay on
    // screen.
    if (refuseHostEntry(hostText())) {
        emit commandFinished(false);
        return;
    }
    destinationName_.clear();
    setHostText(hostText().trimmed());
    results().setText(QString());
    setSummaryText(QString());
    table_.clear();
    hops_.clear();
    recordHostText();
    if (hostText().isEmpty()) {
        if (view())
            view()->beep();
        showError(0, text(TraceTexts::kNoHost));
        emit commandFinished(false);
        return;
    }

    // Stored before the lookup, so a host that fails to resolve is still offered the next time the
    // tab is created.
    app().settings().writeText(kSection, QStringLiteral("lastQuery"), hostText());
    emit animationRunning(true);
    setBusy(true);
    stopped_ = false;
    // Zero means "not resolved": resultSummary() leaves the destination out until onHostResolved()
    // has set it.
    destination_ = 0;
    // Set before start(), so that a phase set by the lookup's outcome is not overwritten
    // afterwards.
    phase_ = Phase::LookingUp;
    const std::optional<DestinationLookup::Kind> kind = destinationLookup_.start(hostText(), resolveNames_);
    if (!kind) {
        showError(lastSocketsError(), ParseSocketsError());
        returnToIdle(false);
    } else if (*kind != DestinationLookup::Kind::None) {
        setStatusText(text(*kind == DestinationLookup::Kind::ByAddress ? TraceTexts::kGettingHostByAddress
                                                                       : TraceTexts::kGettingHostByName));
    }
}

void CTraceRoute::onLookupFinished(std::uint64_t id, int error, const HostEntry& entry)
{
    // Drops the late report of a lookup that onStop() has cancelled. Without the check it would
    // reach onHopNameFinished() with naming_ already empty.
    if (id == 0 || id != lookupId_)
        return;
    lookupId_ = 0;
    onHopNameFinished(error, entry);
}

void CTraceRoute::onHostResolved(int error, std::uint32_t address, const QString& name)
{
    if (error != 0) {
        setLastSocketsError(error);
        showError(error, text(TraceTexts::kLookupError).replace(QLatin1String("%s"), ParseSocketsError()));
        returnToIdle(false);
        return;
    }
    destination_ = address;
    destinationName_ = name;
    // A lookup without error but with address 0 has nothing to probe; it ends with a quiet signal
    // instead of an error line.
    if (destination_ == 0) {
        emit commandEndedQuietly(QuietEnd::NoAddress);
        returnToIdle(false);
        return;
    }
    // The counter holds the number of the hop before the next one, since probe() adds 1 for the
    // TTL. A starting hop of 3 gives 2 here and a first TTL of 3; a starting hop of 0 or 1 gives 0
    // and a first TTL of 1.
    hopCounter_ = std::max(setup_.startingHop - 1, 0);
    statistics_ = PingStatistics();
    if (EchoTransportChoice::probe(app().ttlOption).path() == EchoTransportChoice::Path::EchoService) {
        writeHeader();
        hopTimer_ = kEchoServiceTimer;
    } else {
        // openRawSocket() has already reported the error and gone back to idle, so nothing more
        // may be started here.
        if (!openRawSocket())
            return;
        hopTimer_ = kRawSocketTimer;
    }
    setStatusText(text(TraceTexts::kTracing));
    phase_ = Phase::AwaitingHop;
    // The first hop also waits one interval; from here on the trace is driven by ticks of
    // hopTimer_.
    timers_.setTimer(hopTimer_, setup_.frequency);
}

// Opens and prepares the raw socket. Failing to open it ends the command; a refused TTL or
// don't-fragment option is reported and the trace goes on. The header is written after the open,
// so a failed open leaves no header above its error.
bool CTraceRoute::openRawSocket()
{
    if (const int error = raw_.open(); error != 0) {
        const EchoTransportChoice choice(app().ttlOption, false);
        showError(error,
                  choice.failureText({QString(), QStringLiteral("TRACE"), QStringLiteral("TRACE")}, error));
        returnToIdle(false);
        return false;
    }
    writeHeader();
    raw_.chooseTtlOption(app().ttlOption, app().socketsData.description);
    if (raw_.setTtl(1) != 0) {
        appendToBoth(ParseSocketsError() + text(TraceTexts::kFirstTtlError));
        reportError(lastSocketsError(), ParseSocketsError() + text(TraceTexts::kFirstTtlError));
    }
    if (setup_.dontFragmentPackets && raw_.setDontFragment() != 0 && view())
        view()->messageBox(text(TraceTexts::kNoDontFragment), caption(), PageView::Icon::Information);
    return true;
}

// Starts both texts afresh with the header; later lines are appended to it. The size shown is the
// packetLength + 8 that both send paths pass on, so a length of 32 reads as 40. The three places
// have to change together.
void CTraceRoute::writeHeader()
{
    const QString name = destinationName_.isEmpty() ? text(TraceTexts::kUnknownName) : destinationName_;
    const QString header =
        text(TraceTexts::kHeader).arg(setup_.packetLength + 8).arg(name, PingOutcome::dotted(destination_));
    results().setText(header);
    setSummaryText(header);
}

void CTraceRoute::onTimer(int id)
{
    if (id == hopTimer_)
        startHop();
}

void CTraceRoute::startHop()
{
    // The timer rests while a hop is under way and endHop() sets it again, so no tick can start a
    // second probe beside the first.
    timers_.killTimer(hopTimer_);
    // hopCounter_ is the last TTL dealt with: with a maximum of 30, TTL 30 is still probed at a
    // counter of 29 and the next tick ends the trace.
    if (hopCounter_ >= maximumHops_ || !isBusy()) {
        endTrace();
        return;
    }
    // The echo service stands for a library loaded for one hop at a time: a
    // hop that cannot open it is tried again at the next tick.
    if (!onRawPath() && service_.open() != 0) {
        timers_.setTimer(hopTimer_, setup_.frequency);
        return;
    }
    attempt_ = 1;
    probe();
}

// Sends one request for the current hop, first try or retry. Exactly one outcome should follow it:
// an answer, a timeout, a failure or a Stop.
void CTraceRoute::probe()
{
    phase_ = Phase::Waiting;
    // Kept apart from hopCounter_ because the raw path raises the counter as soon as the request
    // is out, while the hop's records still need the TTL it was sent with.
    probeTtl_ = hopCounter_ + 1;
    setStatusText(text(TraceTexts::kTracingHop).arg(probeTtl_).arg(attempt_));
    showProgress({WorkProgress::Unit::Hops, probeTtl_, maximumHops_, std::nullopt});
    if (onRawPath()) {
        probeRaw();
        return;
    }
    const EchoOptions options{probeTtl_, 0, setup_.dontFragmentPackets};
    service_.sendEcho(destination_, QByteArray(setup_.packetLength + 8, '\0'), options, setup_.timeout);
}

void CTraceRoute::probeRaw()
{
    if (raw_.setTtl(probeTtl_) != 0) {
        appendToBoth(ParseSocketsError() + text(TraceTexts::kHopTtlError));
        reportError(lastSocketsError(), ParseSocketsError() + text(TraceTexts::kHopTtlError));
    }
    // The sequence is the TTL less 1, so TTL 4 is sent as 3. A retry reuses it, because
    // onPauseOver() puts the counter back first.
    lastSequence_ = static_cast<std::uint16_t>(hopCounter_);
    const qint64 sent = raw_.sendEcho(echoIdentifier(), lastSequence_, setup_.packetLength + 8, destination_);
    if (sent < 0) {
        const int error = lastSocketsError();
        // A full send queue is tried again at the same TTL by the next tick.
        if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS)
            ++hopCounter_;
        record(sendErrorHop(error));
        endHop();
        return;
    }
    // The request is out, so the hop counts from here, even if it was sent short or is not
    // answered. endHop() therefore raises the counter on the echo service path alone.
    ++hopCounter_;
    if (sent < raw_.lastRequestLength()) {
        TraceHop hop = hopOfThisProbe(TraceHop::Kind::ShortSend);
        hop.asked = raw_.lastRequestLength();
        hop.sent = sent;
        record(hop);
        endHop();
        return;
    }
    raw_.wait(setup_.timeout);
}

// Fills in what the records of a probe share. The line number starts out as the TTL; onDatagram()
// replaces it for datagrams that are no answer.
TraceHop CTraceRoute::hopOfThisProbe(TraceHop::Kind kind) const
{
    TraceHop hop;
    hop.kind = kind;
    hop.ttl = probeTtl_;
    hop.number = probeTtl_;
    hop.attempt = attempt_;
    return hop;
}

TraceHop CTraceRoute::sendErrorHop(int error) const
{
    TraceHop hop = hopOfThisProbe(TraceHop::Kind::SendError);
    hop.errorCode = error;
    hop.errorText = socketsErrorText(error);
    return hop;
}

void CTraceRoute::onEchoFinished(const EchoReply& reply)
{
    // A request that could not go out reads as on the raw path.
    if (reply.sendError != 0) {
        record(sendErrorHop(reply.sendError));
        endHop();
        return;
    }
    if (!reply.answered) {
        onNoAnswer();
        return;
    }
    TraceHop hop = hopOfThisProbe(TraceHop::Kind::EchoServiceReply);
    hop.address = reply.address;
    hop.fromDestination = reply.address == destination_;
    hop.status = reply.status;
    hop.roundTrip = reply.roundTrip;
    hop.roundTripUs = reply.roundTripUs;
    hop.type = reply.icmpType;
    hop.code = reply.icmpCode;
    hop.bytes = reply.dataSize;
    // Counted before the name lookup, so a Stop while the name is awaited still leaves this answer
    // in the statistics.
    ++statistics_.received;
    statistics_.addRoundTrip(reply.roundTrip, reply.roundTripUs);
    nameHop(hop);
}

// Sorts a received datagram into one of three courses: wait on without a line, write a line and
// wait on, or end the hop. Only the last two verdicts of the switch count as received.
void CTraceRoute::onDatagram(const ReceivedDatagram& datagram, const ReceiveTime& received)
{
    const TraceClassifier::Verdict verdict =
        TraceClassifier::classify(datagram, echoIdentifier(), lastSequence_, destination_);
    if (verdict == TraceClassifier::Verdict::KeepWaiting) {
        // Waits again with the full timeout, without a line and without using up an attempt.
        raw_.wait(setup_.timeout);
        return;
    }
    TraceHop hop = hopOfThisProbe(TraceHop::Kind::Answer);
    hop.address = datagram.sender;
    hop.type = datagram.type;
    hop.code = datagram.code;
    // Lines of datagrams that are no answer count the replies, not the TTL.
    hop.number = int(statistics_.received) + 1;
    switch (verdict) {
    case TraceClassifier::Verdict::KeepWaiting:
        break;
    case TraceClassifier::Verdict::Short:
        hop.kind = TraceHop::Kind::Short;
        hop.bytes = datagram.size;
        passOver(hop);
        break;
    case TraceClassifier::Verdict::NotOurPacket:
        hop.kind = TraceHop::Kind::NotOurPacket;
        hop.bytes = datagram.size;
        passOver(hop);
        break;
    case TraceClassifier::Verdict::OtherMessage:
        hop.kind = TraceHop::Kind::OtherType;
        passOver(hop);
        break;
    // Shares its record kind with OtherMessage but not its course: this one counts as received and
    // ends the hop, whereas OtherMessage leaves the request waiting.
    case TraceClassifier::Verdict::OtherType:
        hop.kind = TraceHop::Kind::OtherType;
        statistics_.noteOtherType();
        ++statistics_.received;
        record(hop);
        endHop();
        break;
    case TraceClassifier::Verdict::Answer:
        // A real answer is numbered by its TTL again, in place of the reply count set above.
        hop.number = probeTtl_;
        hop.fromDestination = datagram.sender == destination_;
        hop.bytes = datagram.dataBytes();
        // An echo reply carries its request's send time; time exceeded
        // quotes only the header, so it is timed from the last request.
        if (datagram.type == kTypeEchoReply) {
            hop.roundTrip = datagram.roundTrip(received);
            hop.roundTripUs = raw_.roundTripMicroseconds(datagram, received);
        } else {
            hop.roundTrip = received.since(raw_.lastSendTime());
            hop.roundTripUs = raw_.microsecondsSinceLastSend(received);
        }
        ++statistics_.received;
        statistics_.addRoundTrip(hop.roundTrip, hop.roundTripUs);
        nameHop(hop);
        break;
    }
}

// Writes a line for a datagram that does not settle the hop. The line depends on waitOn()
// returning true, and endHop() is not called here, so the request stays open for its own answer.
void CTraceRoute::passOver(const TraceHop& hop)
{
    if (raw_.waitOn())
        record(hop);
}

// A failed receive ends the hop without a retry. The raw path counted the hop when it was sent, so
// the next tick moves on to the next TTL.
void CTraceRoute::onReceiveFailed(int error)
{
    // A cancelled wait reports WSAEINTR, which writes nothing.
    if (error != WSAEINTR) {
        TraceHop hop = hopOfThisProbe(TraceHop::Kind::ReceiveError);
        hop.errorCode = error;
        hop.errorText = socketsErrorText(error);
        record(hop);
    }
    endHop();
}

// Retries the hop after a pause or records it as silent. With 2 retries, attempts 1 and 2 lead to
// a pause and attempt 3 to the NoReply record, three requests in all. onStop() clears the busy
// flag before calling this, so a stopped trace goes straight to the record.
void CTraceRoute::onNoAnswer()
{
    if (attempt_ <= setup_.retries && isBusy()) {
        phase_ = Phase::Pausing;
        pause_.start(setup_.frequency);
        return;
    }
    record(hopOfThisProbe(TraceHop::Kind::NoReply));
    endHop();
}

void CTraceRoute::onPauseOver()
{
    ++attempt_;
    // The raw path counts a hop when its request goes out; the retry is the same hop.
    if (onRawPath())
        --hopCounter_;
    probe();
}

// Looks up the name of the answering address if that is switched on. The hop is parked in naming_
// until the lookup reports; if no lookup could be started (id 0), the answer is written at once
// without a name.
void CTraceRoute::nameHop(TraceHop hop)
{
    if (resolveNames_) {
        setStatusText(text(TraceTexts::kResolvingHop));
        lookupId_ = lookup_.lookupByAddress(hop.address);
        if (lookupId_ != 0) {
            phase_ = Phase::NamingHop;
            naming_ = hop;
            return;
        }
    }
    writeAnswer(hop);
}

// Needs a hop parked by nameHop(), since naming_ is read unchecked. An error or an empty name
// leaves the hop's name unset, and the answer is written all the same.
void CTraceRoute::onHopNameFinished(int error, const HostEntry& entry)
{
    TraceHop hop = *naming_;
    naming_.reset();
    if (error == 0 && !entry.officialName.isEmpty())
        hop.name = entry.officialName;
    writeAnswer(hop);
}

void CTraceRoute::writeAnswer(const TraceHop& hop)
{
    record(hop);
    if (hop.fromDestination)
        setBusy(false);
    endHop();
}

// Gives one outcome to the results text, the list, the reported results and hops_, from which the
// hints and the summary are later drawn. One TTL can have several records, for instance
// passed-over datagrams before the answer.
void CTraceRoute::record(const TraceHop& hop)
{
    results().append(hop.line());
    // An empty row means the outcome has a text line only. The index comes from the TTL, not from
    // the printed number, which may be a count of replies.
    if (const QStringList row = hop.row(); !row.isEmpty())
        table_.insertRow(hop.ttl - 1, row);
    reportResult(hop.recordType(), hop.recordFields());
    hops_.push_back(hop);
}

void CTraceRoute::endHop()
{
    if (!onRawPath()) {
        // The service is held open across the retries of one hop and closed here; startHop() opens
        // it for the next.
        service_.close();
        ++hopCounter_;
    }
    if (isBusy()) {
        phase_ = Phase::AwaitingHop;
        timers_.setTimer(hopTimer_, setup_.frequency);
        return;
    }
    endTrace();
}

// The common end of a trace that got as far as its hops, whether finished, out of TTLs or stopped.
// It reports success in each case; failures before the first hop go through returnToIdle() and get
// no statistics.
void CTraceRoute::endTrace()
{
    timers_.killTimer(hopTimer_);
    // The pause and the service request are ended too, so that no late event starts a probe after
    // the trace is over.
    pause_.stop();
    service_.cancel();
    service_.close();
    setBusy(false);
    phase_ = Phase::Idle;
    setStatusText(text(TraceTexts::kReady));
    emit animationRunning(false);
    writeStatistics();
    writeHints();
    if (raw_.isOpen()) {
        // A trace cut short is shut down first, as an interrupted wait leaves it.
        if (const int error = raw_.close(stopped_); error != 0) {
            const QString errorText = socketsErrorText(error);
            results().append(QStringLiteral("\r\n") + errorText + text(TraceTexts::kCloseError));
            setSummaryText(summaryText() + errorText + text(TraceTexts::kCloseError));
            reportError(error, errorText + text(TraceTexts::kCloseError));
        }
    }
    emit commandFinished(true);
}

void CTraceRoute::writeStatistics()
{
    results().append(text(TraceTexts::kStatisticsFor).arg(hostText()));
    setSummaryText(summaryText() + text(TraceTexts::kSummaryStatisticsFor).arg(hostText()));
    if (hopCounter_ != 0) {
        // Counts hops, not requests: starting at 3 and ending with the counter at 7 gives 5,
        // however many retries there were. It must be set before lossLine(), as nothing else here
        // fills it in.
        statistics_.sent = std::uint32_t(hopCounter_ - setup_.startingHop + 1);
        appendToBoth(statistics_.lossLine(PingStatistics::Rule::Trace));
    }
    appendToBoth(statistics_.roundTripLine(PingStatistics::Rule::Trace));
    appendToBoth(text(TraceTexts::kHelpLine));
}

// Adds hints for silent hops that lie before an answering one and for hops that needed a retry. If
// TTLs 1 and 3 answered and 2 and 4 did not, lastAnswered is 3: TTL 2 gets a hint, while 4 gets
// none, as nothing beyond it answered.
void CTraceRoute::writeHints()
{
    // The last word on each hop, in TTL order.
    std::map<int, const TraceHop*> lastOfHop;
    // Later records replace earlier ones of the same TTL. Receive errors are skipped, so they do
    // not hide what was recorded before. The pointers lead into hops_, which must not grow while
    // they are in use.
    for (const TraceHop& hop : hops_) {
        if (hop.kind != TraceHop::Kind::ReceiveError)
            lastOfHop[hop.ttl] = &hop;
    }
    int lastAnswered = 0;
    for (const auto& [ttl, hop] : lastOfHop) {
        if (hop->isAnswer())
            lastAnswered = ttl;
    }
    for (const auto& [ttl, hop] : lastOfHop) {
        if (hop->kind == TraceHop::Kind::NoReply && ttl < lastAnswered)
            appendToBoth(text(TraceTexts::kSilentHopHint).arg(ttl));
        else if (hop->isAnswer() && hop->attempt > 1)
            appendToBoth(text(TraceTexts::kRetriedHopHint).arg(ttl).arg(hop->attempt));
    }
}

QJsonObject CTraceRoute::resultSummary() const
{
    // A set, because a TTL can have several records and should count as one hop.
    std::set<int> probed;
    bool reached = false;
    for (const TraceHop& hop : hops_) {
        probed.insert(hop.ttl);
        reached = reached || (hop.isAnswer() && hop.fromDestination);
    }
    QJsonObject fields{{QStringLiteral("hops"), int(probed.size())},
                       {QStringLiteral("reached"), reached},
                       {QStringLiteral("host"), hostText()}};
    if (destination_ != 0)
        fields.insert(QStringLiteral("destination"), ResultFields::ipv4(destination_));
    return fields;
}

void CTraceRoute::onStop()
{
    stopped_ = true;
    emit animationRunning(false);
    setStatusText(text(TraceTexts::kCancelling));
    // Must come before the switch: the steps called there read the flag, and while it is set
    // onNoAnswer() could start a retry and endHop() another hop.
    setBusy(false);
    destinationLookup_.cancel();
    if (lookupId_ != 0) {
        lookup_.cancel(lookupId_);
        lookupId_ = 0;
    }
    // Each wait ends as the trace's own steps would end it once they see the
    // cleared flag: a wait for an answer as one that got none, a hop's name
    // as none found; both then end the trace with its statistics.
    switch (phase_) {
    case Phase::Idle:
        break;
    // No hop has been started, so the command ends as failed and without statistics.
    case Phase::LookingUp:
        phase_ = Phase::Idle;
        emit commandFinished(false);
        break;
    case Phase::AwaitingHop:
        endTrace();
        break;
    case Phase::Waiting:
        raw_.cancelWait();
        service_.cancel();
        onNoAnswer();
        break;
    case Phase::Pausing:
        pause_.stop();
        onNoAnswer();
        break;
    // The lookup was cancelled above, so its report is supplied here; the answer already received
    // is written without a name.
    case Phase::NamingHop:
        onHopNameFinished(WSAEINTR, HostEntry());
        break;
    }
    setStatusText(text(TraceTexts::kReady));
    if (view())
        view()->setFocus(kHostId);
}

void CTraceRoute::onSetup()
{
    if (isBusy() || !traceView_)
        return;
    takeHostEntry();
    // The values arrive through a callback, and a dialog given up passes none. Changed values
    // apply to the next trace and are saved at once.
    traceView_->runSetupDialog(setup_, [this](std::optional<TraceSetup> values) {
        if (!values)
            return;
        setup_ = *values;
        maximumHops_ = setup_.ttl;
        setup_.write(app().settings());
    });
}

void CTraceRoute::onResolveToggled(bool checked)
{
    takeHostEntry();
    resolveNames_ = checked;
    app().settings().writeInt(kSection, QStringLiteral("ResolveIPtoName"), checked ? 1 : 0);
}

void CTraceRoute::onViewType(ViewType type)
{
    viewType_ = type;
    app().settings().writeInt(kSection, QStringLiteral("ViewType"), int(type));
    showView();
    showButtons();
}

void CTraceRoute::onReset()
{
    // onStop() ends the trace before it returns, so the widths are saved with no command left
    // running.
    if (isBusy())
        onStop();
    table_.writeWidths(app().settings(), kSection);
}

// Returns true even if the host is refused or empty; such failures are told by
// commandFinished(false) from onTrace().
bool CTraceRoute::startCommandLine(const ToolArguments& args, QString*)
{
    takeOptionalHost(args);
    onTrace();
    return true;
}

void CTraceRoute::returnToIdle(bool ok)
{
    phase_ = Phase::Idle;
    setBusy(false);
    emit animationRunning(false);
    setStatusText(text(TraceTexts::kReady));
    emit commandFinished(ok);
}

void CTraceRoute::showButtons()
{
    // Find and Copy work on the results pane, which only the classic view shows.
    if (SheetView* sheet = app().sheet) {
        for (SheetView::Button button : {SheetView::Print, SheetView::SaveToFile, SheetView::AutoPaste})
            sheet->setButtonEnabled(button, true);
        sheet->setButtonEnabled(SheetView::Find, viewType_ == ViewType::Classic);
        sheet->setButtonEnabled(SheetView::Copy, viewType_ == ViewType::Classic);
    }
}

void CTraceRoute::showView()
{
    if (traceView_) {
        traceView_->showListView(viewType_ == ViewType::List);
        traceView_->setChecked(kListViewId, viewType_ == ViewType::List);
        traceView_->setChecked(kClassicViewId, viewType_ == ViewType::Classic);
    }
}
