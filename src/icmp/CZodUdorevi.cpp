#include "icmp/CZodUdorevi.h"

#include "app/ToolArguments.h"

#include "app/PageView.h"
#include "app/ResultFields.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "icmp/EchoReply.h"
#include "icmp/EchoTransportChoice.h"
#include "icmp/HostsFileStore.h"
#include "icmp/HostsFileTexts.h"
#include "icmp/PingOutcome.h"
#include "icmp/ScanClassifier.h"
#include "icmp/ZodUdoreviPageView.h"
#include "icmp/ZodUdoreviTexts.h"
#include "support/SocketsError.h"

namespace {
const QString kSection = QString::fromLatin1(ZodUdoreviSetup::kSection);
constexpr int kSendBufferSize = 4096;
// Names looked up at once by a parallel scan.
constexpr int kMaxParallelNames = 8;
// 19 characters and a zero byte, at the start of every request's data.
constexpr char kEchoPayload[] = "Lanterna range scan";
static_assert(sizeof kEchoPayload == 20);

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

std::optional<std::uint32_t> addressOf(const QString& dotted)
{
    return HostLookup::parseDottedAddress(dotted);
}
} // namespace

CZodUdorevi::CZodUdorevi(AppContext& app, MillisecondClock& clock, QObject* parent)
    : ToolPage(app, TabCatalog::ZodUdorevi, kStartId, QStringLiteral("lantrnst.dat"), parent), clock_(clock),
      endHistory_(app.dataFilePath(QStringLiteral("lantrnen.dat")), &app.writeReporter),
      identifier_(EchoIdentifierPool::lease(EchoIdentifierPool::of(app))), sendBuffer_(kSendBufferSize, '\0'),
      raw_(clock), service_(clock)
{
    sendBuffer_.replace(0, qsizetype(sizeof kEchoPayload), QByteArrayView(kEchoPayload, sizeof kEchoPayload));
    setup_ = ZodUdoreviSetup::read(app.settings());
    translate_ =
        app.settings().readInt(SettingsCatalog::setting(ZodUdoreviSetup::kSection, "TranslateIPs")) != 0;

    step_.setSingleShot(true);
    connect(&step_, &QTimer::timeout, this, &CZodUdorevi::onStep);
    connect(&lookup_, &HostLookup::finished, this, &CZodUdorevi::onNameFinished);
    connect(&raw_, &RawEchoSocket::datagramReceived, this, &CZodUdorevi::onDatagram);
    connect(&raw_, &RawEchoSocket::receiveFailed, this, &CZodUdorevi::onReceiveFailed);
    connect(&raw_, &RawEchoSocket::waitTimedOut, this, [this] { schedule(Next::AfterUnanswered); });
    connect(&service_, &EchoService::finished, this, &CZodUdorevi::onEchoFinished);
    connect(&parallelScan_, &ParallelScan::addressDone, this, &CZodUdorevi::onParallelAddress);
    connect(&parallelScan_, &ParallelScan::sendFailed, this, [this](std::uint32_t, int error) {
        results().append(text(ZodUdoreviTexts::kSendError).arg(socketsErrorText(error)));
        reportError(error, socketsErrorText(error));
    });
    connect(&parallelScan_, &ParallelScan::finished, this, [this] {
        parallelDone_ = true;
        writeParallel();
    });
}

CZodUdorevi::~CZodUdorevi() = default;

void CZodUdorevi::onCreate()
{
    ToolPage::onCreate();
    endHistory_.load(view(), caption());
    emit endHistoryChanged(endHistory_.entries());
    SettingsStore& settings = app().settings();
    setHostText(settings.readText(kSection, QStringLiteral("lastQueryStart"), QStringLiteral("127.0.0.1")));
    setEndText(settings.readText(kSection, QStringLiteral("lastQueryEnd"), QStringLiteral("127.0.0.1")));
    setStatusText(text(ZodUdoreviTexts::kReady));
    results().setText(text(ZodUdoreviTexts::kIntroduction));
    setChecked(kTranslateId, translate_);
    setChecked(kIgnoreGatewayId, ignoreGateway_);
    setChecked(kAddToHostsId, addToHosts_);
}

void CZodUdorevi::onActivate()
{
    // A scan goes on while another tab is shown: a /24 takes minutes.
    ToolPage::onActivate();
    if (takesAutoPaste(app().autoPasteHost))
        setEndText(app().autoPasteHost);
}

bool CZodUdorevi::takesAutoPaste(const QString& pasted) const
{
    return addressOf(pasted).has_value();
}

// Without a view endText_ keeps the value given to setEndText(), which lets a start from the
// command line run on its own arguments.
void CZodUdorevi::takeEntries()
{
    takeHostEntry();
    if (view())
        endText_ = view()->controlText(kEndId);
}

void CZodUdorevi::setEndText(const QString& newText)
{
    endText_ = newText;
    if (view())
        view()->setControlText(kEndId, endText_);
}

void CZodUdorevi::setChecked(int controlId, bool checked)
{
    if (zodView_)
        zodView_->setChecked(controlId, checked);
}

QString CZodUdorevi::hostsPath() const
{
    return HostsFileStore::systemPath();
}

void CZodUdorevi::onStart()
{
    if (isBusy()) {
        if (view())
            view()->beep();
        return;
    }
    takeEntries();
    if (refuseHostEntry(hostText()) || refuseHostEntry(endText_)) {
        emit commandFinished(false);
        return;
    }
    const QString path = hostsPath();
    if (path.isEmpty()) {
        showRefusal(HostsFileTexts::kNoFolder);
        emit commandFinished(false);
        return;
    }
    if (!addToHosts_) {
        beginScan();
        return;
    }
    onTranslateToggled(true);
    const HostsFileStore store(path);
    if (const std::optional<HostsFileStore::WriteOutcome> outcome = store.tryAddMarker()) {
        markerDone(*outcome);
        return;
    }
    // Busy while the marker waits for the lock: Start beeps, Stop gives the
    // scan up before it begins.
    setBusy(true);
    waitForHostsFile([store] { return store.tryAddMarker(); },
                     [this](HostsFileStore::WriteOutcome outcome) {
                         phase_ = Phase::Idle;
                         setBusy(false);
                         markerDone(outcome);
                     });
}

void CZodUdorevi::waitForHostsFile(std::function<std::optional<HostsFileStore::WriteOutcome>()> write,
                                   std::function<void(HostsFileStore::WriteOutcome)> done)
{
    phase_ = Phase::Locking;
    hostsWait_.start(
        [this, write = std::move(write)] {
            hostsOutcome_ = write();
            return hostsOutcome_.has_value();
        },
        [this, done = std::move(done)](bool got) {
            // A lock held all the wait is refused as a file that cannot be opened.
            const HostsFileStore::WriteOutcome outcome =
                got ? *hostsOutcome_ : HostsFileStore::WriteOutcome::CouldNotOpen;
            hostsOutcome_.reset();
            done(outcome);
        });
}

void CZodUdorevi::markerDone(HostsFileStore::WriteOutcome outcome)
{
    if (outcome != HostsFileStore::WriteOutcome::Written) {
        if (view()) {
            view()->beep();
            view()->messageBox(text(HostsFileTexts::kCannotOpenForMarker), caption(), PageView::Icon::Stop);
        }
        reportError(0, text(HostsFileTexts::kCannotOpenForMarker));
        emit commandFinished(false);
        return;
    }
    beginScan();
}

void CZodUdorevi::beginScan()
{
    emit animationRunning(true);
    setHostText(hostText().trimmed());
    setEndText(endText_.trimmed());
    results().setText(text(ZodUdoreviTexts::kHeader).arg(hostText(), endText_));
    command_ = Command::Scan;
    lastCommand_ = command_;
    setBusy(true);
    pinged_ = 0;
    responded_ = 0;
    responders_.clear();
    recordHostText();
    if (endHistory_.add(endText_, app().historyEnabled))
        emit endHistoryChanged(endHistory_.entries());

    // A text that is no address counts as 255.255.255.255, so a bad start
    // reads as above any end.
    const std::optional<std::uint32_t> start = addressOf(hostText());
    const std::optional<std::uint32_t> end = addressOf(endText_);
    if (end.value_or(0xFFFFFFFFu) < start.value_or(0xFFFFFFFFu)) {
        showRefusal(ZodUdoreviTexts::kEndBelowStart);
        endCommand(false);
        return;
    }
    if (!start || !end) {
        showRefusal(ZodUdoreviTexts::kNotNumeric);
        endCommand(false);
        return;
    }
    app().settings().writeText(kSection, QStringLiteral("lastQueryStart"), hostText());
    app().settings().writeText(kSection, QStringLiteral("lastQueryEnd"), endText_);
    rangeSize_ = qint64(*end) - qint64(*start) + 1;
    parallelFinished_ = 0;
    if (setup_.parallelScan) {
        startParallel(*start, *end);
        return;
    }
    if (!openEchoPath(
            {QStringLiteral("\r\n"), QStringLiteral("do IP net scan"), QStringLiteral("sequential IP PING")}))
        return;
    current_ = *start;
    last_ = *end;
    pingAddress();
}

bool CZodUdorevi::openEchoPath(const EchoToolWording& wording)
{
    onRawPath_ = EchoTransportChoice::probe(app().ttlOption).path() == EchoTransportChoice::Path::RawSocket;
    const int error = onRawPath_ ? raw_.open() : service_.open();
    if (error != 0) {
        const EchoTransportChoice choice(app().ttlOption, false);
        const QString failure = choice.failureText(wording, error);
        results().setErrorText(failure);
        reportError(error, failure);
        command_ = Command::None;
        phase_ = Phase::Idle;
        setBusy(false);
        emit animationRunning(false);
        setStatusText(text(ZodUdoreviTexts::kReady));
        emit commandFinished(false);
        return false;
    }
    if (!onRawPath_)
        return true;
    raw_.chooseTtlOption(app().ttlOption, app().socketsData.description);
    if (raw_.setTtl(setup_.ttl) != 0) {
        results().append(text(ZodUdoreviTexts::kTtlError) + ParseSocketsError() +
                         text(ZodUdoreviTexts::kTtlErrorTail));
        reportError(lastSocketsError(), ParseSocketsError());
    }
    if (setup_.dontFragmentPackets && raw_.setDontFragment() != 0 && view())
        view()->messageBox(text(ZodUdoreviTexts::kNoDontFragment), caption(), PageView::Icon::Information);
    return true;
}

void CZodUdorevi::pingAddress()
{
    ++pinged_;
    if (command_ == Command::Scan)
        showScanProgress();
    attempt_ = 1;
    attempt();
}

void CZodUdorevi::showScanProgress()
{
    // One at a time, the addresses before the one pinged now are done.
    const qint64 done = parallel_ ? parallelFinished_ : pinged_ - 1;
    showProgress({WorkProgress::Unit::Addresses, done, rangeSize_, responded_});
}

void CZodUdorevi::attempt()
{
    if (!isBusy()) {
        endCommand();
        return;
    }
    phase_ = Phase::Waiting;
    const std::uint32_t address = std::uint32_t(current_);
    if (command_ == Command::Verify) {
        setStatusText(text(HostsFileTexts::kVerifyStatus)
                          .arg(attempt_)
                          .arg(PingOutcome::dotted(address), verifyEntries_[verifyIndex_].nameToken));
    } else {
        setStatusText(text(ZodUdoreviTexts::kPinging).arg(attempt_).arg(PingOutcome::dotted(address)));
    }
    // Each attempt has its own number, which lets the classifier tell a late answer to an earlier
    // attempt from the one awaited. The 16-bit counter wraps from 65535 to 0.
    ++sequence_;
    // Marks the end of this attempt, however many stray datagrams come in. With a time-out of 1000
    // ms and another pinger's reply after 300 ms, onDatagram() waits again for the remaining 700
    // ms only.
    deadline_ = QDeadlineTimer(setup_.timeout, Qt::PreciseTimer);
    if (onRawPath_) {
        attemptRaw();
        return;
    }
    const EchoOptions options{setup_.ttl, 0, setup_.dontFragmentPackets};
    // first() needs a length that lies within the buffer, so with its 4096 bytes packetLength may
    // be at most 4088.
    service_.sendEcho(address, QByteArrayView(sendBuffer_).first(setup_.packetLength + 8), options,
                      setup_.timeout);
}

void CZodUdorevi::attemptRaw()
{
    const qint64 sent = raw_.sendEcho(echoIdentifier(), sequence_, setup_.packetLength + 8,
                                      std::uint32_t(current_), sendBuffer_);
    const bool failed = sent < 0;
    if (failed) {
        results().append(text(ZodUdoreviTexts::kSendError).arg(ParseSocketsError()));
        reportError(lastSocketsError(), ParseSocketsError());
    } else if (sent < raw_.lastRequestLength()) {
        const QString line = text(ZodUdoreviTexts::kShortSend).arg(raw_.lastRequestLength()).arg(sent);
        results().append(line);
        reportError(0, line);
    } else {
        raw_.wait(setup_.timeout);
        return;
    }
    // A request that cannot go out ends a verify's entry without a verdict;
    // the next step waits its turn, so that a range without a route neither
    // recurses nor holds the event loop.
    schedule(failed && command_ == Command::Verify ? Next::NextTarget : Next::AfterUnanswered);
}

// A zero timer fires once control is back in the event loop, so the step runs outside the socket
// signal or send that asked for it. There is one slot, next_; the Pacing phase lets onStop() find
// the waiting step and run it at once.
void CZodUdorevi::schedule(Next next)
{
    phase_ = Phase::Pacing;
    next_ = next;
    step_.start(0);
}

void CZodUdorevi::onStep()
{
    if (next_ == Next::AfterUnanswered)
        afterUnanswered();
    else
        nextTarget();
}

void CZodUdorevi::onDatagram(const ReceivedDatagram& datagram, const ReceiveTime& received)
{
    const std::uint32_t pinged = std::uint32_t(current_);
    switch (ScanClassifier::classify(datagram, echoIdentifier(), sequence_, pinged, ignoreGateway_)) {
    case ScanClassifier::Verdict::Responded:
        // It answers this attempt's request: the last one sent.
        responded(datagram.sender, raw_.microsecondsSinceLastSend(received));
        break;
    case ScanClassifier::Verdict::Unanswered:
        schedule(Next::AfterUnanswered);
        break;
    case ScanClassifier::Verdict::KeepWaiting:
        // Another pinger's reply or a late answer to an earlier attempt: the
        // rest of this attempt's time-out still holds.
        raw_.wait(int(deadline_.remainingTime()));
        break;
    }
}

void CZodUdorevi::onReceiveFailed(int error)
{
    if (error == WSAEINTR) {
        schedule(Next::AfterUnanswered);
        return;
    }
    results().append(text(ZodUdoreviTexts::kReceiveError).arg(socketsErrorText(error)));
    reportError(error, socketsErrorText(error));
    endCommand(false);
}

void CZodUdorevi::onEchoFinished(const EchoReply& reply)
{
    const std::uint32_t pinged = std::uint32_t(current_);
    // The echo service gives this request's answer only; an echo reply still
    // counts only from the address pinged (a broadcast address answers from
    // others), a router's error only when gateways are not ignored. Verify
    // takes nothing but the entry's own address.
    const bool fromPinged = reply.address == pinged;
    const bool routerCounts =
        command_ == Command::Scan && !ignoreGateway_ && reply.status != EchoStatus::kSuccess;
    if (reply.answered && (fromPinged || routerCounts))
        responded(reply.address, reply.roundTripUs);
    else
        afterUnanswered();
}

void CZodUdorevi::responded(std::uint32_t address, std::int64_t roundTripUs)
{
    if (command_ == Command::Verify) {
        results().append(text(HostsFileTexts::kVerdictOk));
        reportVerdict(true, roundTripUs);
        nextTarget();
        return;
    }
    Responder responder{std::uint32_t(current_), address, std::nullopt, roundTripUs};
    if (!translate_) {
        writeResponder(responder);
        return;
    }
    setStatusText(text(ZodUdoreviTexts::kResolving));
    lookupId_ = lookup_.lookupByAddress(address);
    if (lookupId_ == 0) {
        responder.name = QString();
        writeResponder(responder);
        return;
    }
    phase_ = Phase::Naming;
    naming_ = responder;
}

void CZodUdorevi::onNameFinished(std::uint64_t id, int error, const HostEntry& entry)
{
    if (parallel_) {
        // Entries that are not being looked up have lookupId 0, so an id of 0 must not be compared
        // with them. Clearing lookupId on a match frees one slot, which nameParallel() fills again
        // before the finished lines are written.
        for (Pending& pending : pending_) {
            if (id == 0 || pending.lookupId != id)
                continue;
            pending.lookupId = 0;
            pending.responder.name = error == 0 ? entry.officialName : QString();
            pending.ready = true;
            --namesInFlight_;
            nameParallel();
            writeParallel();
            // The loop must end here: writeParallel() may have removed entries from pending_,
            // which invalidates its iterator and the pending reference.
            return;
        }
        return;
    }
    if (id == 0 || id != lookupId_)
        return;
    lookupId_ = 0;
    nameFound(error, entry);
}

// Needs a value in naming_, which responded() stores before the Naming phase is left. It is taken
// out before the line is written, because writing also moves the scan on to the next address.
void CZodUdorevi::nameFound(int error, const HostEntry& entry)
{
    Responder responder = *naming_;
    naming_.reset();
    responder.name = error == 0 ? entry.officialName : QString();
    writeResponder(responder);
}

void CZodUdorevi::writeResponder(Responder responder)
{
    if (writeLine(std::move(responder)))
        nextTarget();
}

bool CZodUdorevi::writeLine(Responder responder)
{
    if (!addToHosts_ || !responder.name || responder.name->isEmpty()) {
        finishLine(std::move(responder), std::nullopt);
        return true;
    }
    const HostsFileStore store(hostsPath());
    const std::uint32_t address = responder.address;
    const QString name = *responder.name;
    std::optional<HostsFileStore::WriteOutcome> outcome = store.tryAddEntry(address, name);
    // After Stop nothing waits: an entry whose lock is held is given up.
    if (outcome || !isBusy()) {
        finishLine(std::move(responder), outcome.value_or(HostsFileStore::WriteOutcome::CouldNotOpen));
        return true;
    }
    // The line and everything after it wait, so that entries go in, and lines
    // come, in the order the answers came.
    hostsWriting_ = std::move(responder);
    waitForHostsFile([store, address, name] { return store.tryAddEntry(address, name); },
                     [this](HostsFileStore::WriteOutcome written) { onEntryWaitOver(written); });
    return false;
}

void CZodUdorevi::onEntryWaitOver(HostsFileStore::WriteOutcome outcome)
{
    Responder responder = std::move(*hostsWriting_);
    hostsWriting_.reset();
    finishLine(std::move(responder), outcome);
    if (parallel_) {
        phase_ = Phase::Waiting;
        writeParallel();
        return;
    }
    nextTarget();
}

void CZodUdorevi::abandonHostsWrite()
{
    if (!hostsWriting_)
        return;
    hostsWait_.cancel();
    hostsOutcome_.reset();
    Responder responder = std::move(*hostsWriting_);
    hostsWriting_.reset();
    finishLine(std::move(responder), HostsFileStore::WriteOutcome::CouldNotOpen);
}

void CZodUdorevi::finishLine(Responder responder, std::optional<HostsFileStore::WriteOutcome> hostsOutcome)
{
    const QString dotted = PingOutcome::dotted(responder.address);
    QJsonObject fields{{QStringLiteral("pinged"), ResultFields::ipv4(responder.pinged)},
                       {QStringLiteral("address"), dotted}};
    const bool named = responder.name && !responder.name->isEmpty();
    fields.insert(QStringLiteral("name"), named ? QJsonValue(*responder.name) : QJsonValue(QJsonValue::Null));
    ResultFields::addDuration(fields, QStringLiteral("rtt"), responder.roundTripUs);
    if (!responder.name) {
        results().append(dotted + QStringLiteral("\r\n"));
    } else if (responder.name->isEmpty()) {
        results().append(dotted + QStringLiteral("\t") + text(ZodUdoreviTexts::kUnknownName) +
                         QStringLiteral("\r\n"));
    } else {
        if (hostsOutcome) {
            const QString line = HostsFileStore::resultsLine(*hostsOutcome);
            if (!line.isEmpty())
                results().append(line);
            fields.insert(QStringLiteral("hosts_file"), HostsFileStore::outcomeName(*hostsOutcome));
        }
        results().append(dotted + QStringLiteral("\t") + *responder.name + QStringLiteral("\r\n"));
    }
    reportResult(QStringLiteral("responder"), fields);
    ++responded_;
    responders_.push_back(std::move(responder));
    if (command_ == Command::Scan)
        showScanProgress();
}

bool CZodUdorevi::startParallel(std::uint32_t start, std::uint32_t end)
{
    const SettingsStore& settings = app().settings();
    const auto setting = [&settings](const char* key) {
        return settings.readInt(SettingsCatalog::setting(ZodUdoreviSetup::kSection, key));
    };
    ParallelScan::Options options;
    options.timeout = setup_.timeout;
    options.retries = setup_.retries;
    options.ttl = setup_.ttl;
    options.dataLength = setup_.packetLength + 8;
    options.dontFragment = setup_.dontFragmentPackets;
    options.ignoreGateway = ignoreGateway_;
    options.rate = setting("ScanRate");
    options.maxOutstanding = setting("MaxOutstanding");
    options.identifier = echoIdentifier();
    const bool raw =
        EchoTransportChoice::probe(app().ttlOption).path() == EchoTransportChoice::Path::RawSocket;
    parallel_ = true;
    parallelDone_ = false;
    pending_.clear();
    namesInFlight_ = 0;
    phase_ = Phase::Waiting;
    setStatusText(text(ZodUdoreviTexts::kParallelScanning));
    const int error =
        parallelScan_.start(raw ? ParallelScan::Path::RawSocket : ParallelScan::Path::EchoService, start, end,
                            options, sendBuffer_);
    if (error != 0) {
        parallel_ = false;
        results().setText(EchoTransportChoice(app().ttlOption, false)
                              .failureText({QStringLiteral("\r\n"), QStringLiteral("do IP net scan"),
                                            QStringLiteral("sequential IP PING")},
                                           error));
        reportError(error, results().text());
        command_ = Command::None;
        phase_ = Phase::Idle;
        setBusy(false);
        emit animationRunning(false);
        setStatusText(text(ZodUdoreviTexts::kReady));
        emit commandFinished(false);
        return false;
    }
    showScanProgress();
    return true;
}

void CZodUdorevi::onParallelAddress(std::uint32_t pinged, std::optional<std::uint32_t> answeredBy,
                                    std::int64_t roundTripUs)
{
    ++parallelFinished_;
    showScanProgress();
    if (!answeredBy)
        return;
    pending_.push_back({Responder{pinged, *answeredBy, std::nullopt, roundTripUs}, 0, !translate_});
    nameParallel();
    writeParallel();
}

// Works from the front, so the entries that hold up the output get their names first. With ten
// answers waiting, eight lookups start and two entries wait; each lookup that finishes lets one
// more start. A lookup that can't start takes no slot and leaves an empty name.
void CZodUdorevi::nameParallel()
{
    for (Pending& entry : pending_) {
        if (namesInFlight_ >= kMaxParallelNames)
            return;
        if (entry.ready || entry.lookupId != 0)
            continue;
        entry.lookupId = lookup_.lookupByAddress(entry.responder.address);
        if (entry.lookupId == 0) {
            entry.responder.name = QString();
            entry.ready = true;
        } else {
            ++namesInFlight_;
        }
    }
}

void CZodUdorevi::writeParallel()
{
    // Names that come in while an entry waits for the lock queue behind it.
    if (hostsWriting_)
        return;
    while (!pending_.empty() && pending_.front().ready) {
        Responder responder = std::move(pending_.front().responder);
        pending_.pop_front();
        if (!writeLine(std::move(responder)))
            return;
    }
    if (!parallelDone_ || !pending_.empty())
        return;
    parallel_ = false;
    pinged_ = parallelScan_.pingedCount();
    if (!ignoreGateway_)
        results().append(text(ZodUdoreviTexts::kGatewayNote));
    endCommand();
}

void CZodUdorevi::stopParallel()
{
    parallelScan_.stop();
    for (Pending& entry : pending_) {
        if (entry.lookupId != 0)
            lookup_.cancel(entry.lookupId);
        if (!entry.ready) {
            entry.responder.name = QString();
            entry.ready = true;
        }
    }
    namesInFlight_ = 0;
    parallelDone_ = true;
    abandonHostsWrite();
    writeParallel();
}

void CZodUdorevi::afterUnanswered()
{
    if (!isBusy()) {
        endCommand();
        return;
    }
    if (attempt_ <= setup_.retries) {
        ++attempt_;
        attempt();
        return;
    }
    if (command_ == Command::Verify) {
        results().append(text(HostsFileTexts::kVerdictNoResponse));
        reportVerdict(false);
    }
    nextTarget();
}

void CZodUdorevi::nextTarget()
{
    if (!isBusy()) {
        endCommand();
        return;
    }
    if (command_ == Command::Verify) {
        ++verifyIndex_;
        verifyEntry();
        return;
    }
    // The end address belongs to the range: it is pinged before current_ equals last_ and the scan
    // ends.
    if (current_ >= last_) {
        endCommand();
        return;
    }
    ++current_;
    pingAddress();
}

void CZodUdorevi::reportVerdict(bool answered, std::int64_t roundTripUs)
{
    const HostsFile::VerifyEntry& entry = verifyEntries_[verifyIndex_];
    QJsonObject fields{{QStringLiteral("address"), ResultFields::ipv4(entry.address)},
                       {QStringLiteral("name"), entry.nameToken},
                       {QStringLiteral("responded"), answered}};
    if (answered)
        ResultFields::addDuration(fields, QStringLiteral("rtt"), roundTripUs);
    else
        ResultFields::addNoDuration(fields, QStringLiteral("rtt"));
    reportResult(QStringLiteral("entry"), fields);
    ++verified_;
    if (answered)
        ++verifiedOk_;
}

void CZodUdorevi::reportError(int errorCode, const QString& errorText) const
{
    reportResult(QStringLiteral("error"), ResultFields::error(errorCode, errorText));
}

void CZodUdorevi::showRefusal(const char* refusal)
{
    results().setErrorText(text(refusal));
    reportError(0, text(refusal));
}

QJsonObject CZodUdorevi::resultSummary() const
{
    if (lastCommand_ == Command::Verify)
        return {{QStringLiteral("entries"), verified_}, {QStringLiteral("responders"), verifiedOk_}};
    return {{QStringLiteral("scanned"), pinged_}, {QStringLiteral("responders"), responded_}};
}

void CZodUdorevi::onVerify()
{
    if (isBusy())
        return;
    const QString path = hostsPath();
    if (path.isEmpty()) {
        showRefusal(HostsFileTexts::kNoFolder);
        emit commandFinished(false);
        return;
    }
    emit animationRunning(true);
    takeEntries();
    results().setText(QString());
    command_ = Command::Verify;
    lastCommand_ = command_;
    verified_ = 0;
    verifiedOk_ = 0;
    setBusy(true);
    if (!openEchoPath({QStringLiteral("\r\n"), QStringLiteral("do hosts IP verify"),
                       QStringLiteral("sequential IP PING")}))
        return;
    const HostsFileStore::ReadResult read = HostsFileStore(path).read();
    const char* refusal = nullptr;
    switch (read.outcome) {
    case HostsFileStore::ReadResult::Outcome::Read:
        break;
    case HostsFileStore::ReadResult::Outcome::CouldNotOpen:
        refusal = HostsFileTexts::kNotFound;
        break;
    case HostsFileStore::ReadResult::Outcome::Empty:
        refusal = HostsFileTexts::kEmpty;
        break;
    case HostsFileStore::ReadResult::Outcome::TooLarge:
        refusal = HostsFileTexts::kNoMemory;
        break;
    }
    if (refusal) {
        if (view())
            view()->messageBox(text(refusal), caption(), PageView::Icon::Stop);
        reportError(0, text(refusal));
        endCommand(false);
        return;
    }
    verifyEntries_ = HostsFile::verifyEntries(read.contents);
    verifyIndex_ = 0;
    verifyEntry();
}

// An empty list ends the command at once. This path goes to attempt() and not to pingAddress(), so
// a verify leaves the last scan's counts and responders as they were.
void CZodUdorevi::verifyEntry()
{
    if (verifyIndex_ >= verifyEntries_.size()) {
        endCommand();
        return;
    }
    const HostsFile::VerifyEntry& entry = verifyEntries_[verifyIndex_];
    results().append(HostsFile::entryText(entry));
    current_ = entry.address;
    attempt_ = 1;
    // The entry reference must not be used after this call: if the command ends inside it,
    // endCommand() clears verifyEntries_.
    attempt();
}

void CZodUdorevi::endCommand(bool ok)
{
    step_.stop();
    service_.cancel();
    service_.close();
    if (command_ == Command::Scan)
        results().append(text(ZodUdoreviTexts::kCountLine).arg(responded_).arg(pinged_));
    if (raw_.isOpen()) {
        if (const int error = raw_.close(); error != 0) {
            results().append(QStringLiteral("\r\n") + socketsErrorText(error) +
                             text(ZodUdoreviTexts::kCloseError));
            reportError(error, socketsErrorText(error) + text(ZodUdoreviTexts::kCloseError));
        }
    }
    verifyEntries_.clear();
    command_ = Command::None;
    phase_ = Phase::Idle;
    emit animationRunning(false);
    setBusy(false);
    setStatusText(text(ZodUdoreviTexts::kReady));
    emit commandFinished(ok);
}

void CZodUdorevi::onStop()
{
    setStatusText(text(ZodUdoreviTexts::kCancelling));
    setBusy(false);
    emit animationRunning(false);
    if (parallel_) {
        stopParallel();
        setStatusText(text(ZodUdoreviTexts::kReady));
        if (view())
            view()->setFocus(kStartId);
        return;
    }
    if (lookupId_ != 0) {
        lookup_.cancel(lookupId_);
        lookupId_ = 0;
    }
    // Each wait ends as the command's own steps end it once they see the
    // cleared flag: an attempt as one that got no answer, a name as none found.
    switch (phase_) {
    case Phase::Idle:
        break;
    case Phase::Waiting:
        raw_.cancelWait();
        service_.cancel();
        afterUnanswered();
        break;
    case Phase::Pacing:
        step_.stop();
        onStep();
        break;
    case Phase::Naming:
        // The answer stays, with "?" for its name.
        nameFound(WSAEINTR, HostEntry());
        break;
    case Phase::Locking:
        if (!hostsWriting_) {
            // The marker's wait: the scan never began.
            hostsWait_.cancel();
            hostsOutcome_.reset();
            phase_ = Phase::Idle;
            emit commandFinished(false);
            break;
        }
        abandonHostsWrite();
        nextTarget();
        break;
    }
    setStatusText(text(ZodUdoreviTexts::kReady));
    if (view())
        view()->setFocus(kStartId);
}

void CZodUdorevi::onSetup()
{
    if (isBusy() || !zodView_)
        return;
    takeEntries();
    // No value means the dialog gave nothing to take over, and both the setup in use and the
    // stored one stay. Since a running command blocks the dialog from opening, its steps read one
    // steady set of values.
    zodView_->runSetupDialog(setup_, [this](std::optional<ZodUdoreviSetup> values) {
        if (!values)
            return;
        setup_ = *values;
        setup_.write(app().settings());
    });
}

void CZodUdorevi::onTranslateToggled(bool checked)
{
    takeEntries();
    translate_ = checked;
    app().settings().writeInt(kSection, QStringLiteral("TranslateIPs"), checked ? 1 : 0);
    setChecked(kTranslateId, checked);
    // Keeps the rule that adding to the hosts file implies translating: switching names off also
    // switches adding off, and onAddToHostsToggled(true) switches names on. That call passes true
    // and so skips this branch.
    if (!checked && addToHosts_) {
        addToHosts_ = false;
        setChecked(kAddToHostsId, false);
    }
}

void CZodUdorevi::onIgnoreGatewayToggled(bool checked)
{
    takeEntries();
    ignoreGateway_ = checked;
    setChecked(kIgnoreGatewayId, checked);
}

void CZodUdorevi::onAddToHostsToggled(bool checked)
{
    takeEntries();
    addToHosts_ = checked;
    setChecked(kAddToHostsId, checked);
    if (checked)
        onTranslateToggled(true);
}

void CZodUdorevi::onReset()
{
    if (isBusy())
        onStop();
}

bool CZodUdorevi::startCommandLine(const ToolArguments& args, QString*)
{
    // For this run only: the check boxes' fields, without the Translate setting
    // that ticking Add to Hosts writes in the window.
    if (args.has("add-to-hosts")) {
        translate_ = true;
        addToHosts_ = true;
    }
    if (args.has("no-ignore-gateway"))
        ignoreGateway_ = false;
    if (args.has("verify")) {
        onVerify();
        return true;
    }
    setHostText(args.positionals().at(0));
    setEndText(args.positionals().at(1));
    onStart();
    return true;
}
