/*
 * Runs ping sets for the window and the command line as a chain of event loop callbacks. A start
 * looks up the host and picks the echo service or a raw socket; then a timer tick sends one
 * request, and its reply, error or timeout is recorded and sets the timer again. The tick that
 * finds enough requests sent, or the page no longer busy, writes the statistics and ends the set.
 * Phase and busy flag are separate because a stop clears the flag at once but leaves a set in its
 * rounds to that last tick. AutoPing is a second timer that starts sets by the same route.
 */
#include "icmp/CPing.h"

#include "app/ToolArguments.h"

#include "app/AppContext.h"
#include "app/DesktopNotifier.h"
#include "app/FontDescription.h"
#include "app/PageView.h"
#include "app/ResultFields.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/SheetView.h"
#include "icmp/EchoTransportChoice.h"
#include "icmp/PingOutcome.h"
#include "icmp/PingPageView.h"
#include "icmp/PingTexts.h"
#include "support/FileWriter.h"
#include "support/SocketsError.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kSection = QString::fromLatin1(PingSetup::kSection);

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// Titles with their default widths; the constructor then lets the table read its widths from the
// settings.
QList<ResultTable::Column> pingColumns()
{
    return {{"IP", 118}, {"Bytes", 50}, {"msec", 44}, {"TTL", 40}, {"Type", 64}, {"Status", 400}};
}
} // namespace

// The identifier is taken from the lease, so the lease must be initialised first. Members are
// initialised in the order of their declaration in the class, not in the order written here.
CPing::CPing(AppContext& app, MillisecondClock& clock, QObject* parent)
    : EchoToolPage(app, TabCatalog::Ping, kHostId, QStringLiteral("ping.dat"), parent), clock_(clock),
      identifierLease_(EchoIdentifierPool::lease(EchoIdentifierPool::of(app))),
      echoIdentifier_(identifierLease_.value()), table_(pingColumns()),
      autoPingLog_(app.dataFilePath(QString::fromLatin1(AutoPingLog::kFileName)), &QDateTime::currentDateTime,
                   &app.writeReporter),
      csvLog_(app.dataFilePath(QString::fromLatin1(AutoPingCsvLog::kFileName)), &app.writeReporter),
      raw_(clock), service_(clock)
{
    SettingsStore& settings = app.settings();
    setup_ = PingSetup::read(settings);
    resolveNames_ = settings.readInt(SettingsCatalog::setting(PingSetup::kSection, "ResolveIPtoName")) != 0;
    viewType_ = ViewType(settings.readInt(SettingsCatalog::setting(PingSetup::kSection, "ViewType")));
    table_.readWidths(settings, kSection);

    // Both transports are connected once, for the life of the page; which of them a set uses is
    // decided only after its lookup.
    connect(&destinationLookup_, &DestinationLookup::finished, this, &CPing::onHostResolved);
    connect(&timers_, &PageTimers::timeout, this, &CPing::onTimer);
    connect(&raw_, &RawEchoSocket::datagramReceived, this, &CPing::onDatagram);
    connect(&raw_, &RawEchoSocket::receiveFailed, this, &CPing::onReceiveFailed);
    connect(&raw_, &RawEchoSocket::waitTimedOut, this, &CPing::onRawTimeout);
    connect(&service_, &EchoService::finished, this, &CPing::onEchoFinished);
}

CPing::~CPing() = default;

// The text log holds its own copy of the clock, so it is built anew with the same path. The CSV
// log has no clock: its rows come from sets that are already dated.
void CPing::setLogTime(std::function<QDateTime()> now)
{
    now_ = std::move(now);
    autoPingLog_ = AutoPingLog(autoPingLog_.filePath(), now_, &app().writeReporter);
}

void CPing::onCreate()
{
    ToolPage::onCreate();
    setHostText(
        app().settings().readText(kSection, QStringLiteral("lastQuery"), QStringLiteral("localhost")));
    setStatusText(text(PingTexts::kReady));
    if (pingView_) {
        pingView_->setChecked(kResolveId, resolveNames_);
        pingView_->setChecked(kAutoPingId, autoPing_);
        pingView_->setListFont(FontDescription::readOrRepair(app().settings()).toQFont());
        readBackToday();
    }
    showView();
}

// Puts the sets logged since local midnight back into the graph. This page logs a CSV row only
// under AutoPing, so its sets started by hand do not come back after a restart.
void CPing::readBackToday()
{
    const QDateTime now = now_();
    for (const PingSetResult& set : csvLog_.readSince(QDateTime(now.date(), QTime(0, 0))))
        graph_.add(set);
}

void CPing::onActivate()
{
    ToolPage::onActivate();
    if (pingView_)
        pingView_->setListFont(FontDescription::readOrRepair(app().settings()).toQFont());
    showButtons();
}

// The command button, the AutoPing tick and the command line all start a set here. A refused start
// reports commandFinished(false); a call during a running set returns silently, since that set
// will report its own end.
void CPing::onPing()
{
    if (isBusy())
        return;
    // A stopped set still waiting for its last tick ends before the next begins.
    if (phase_ == Phase::Rounds)
        endRounds();
    takeHostEntry();
    if (refuseHostEntry(hostText())) {
        emit commandFinished(false);
        return;
    }
    setHostText(hostText().trimmed());
    results().setText(QString());
    setSummaryText(QString());
    destinationName_.clear();
    table_.clear();
    recordHostText();
    if (hostText().isEmpty()) {
        if (view())
            view()->beep();
        showError(0, text(PingTexts::kNoHost));
        emit commandFinished(false);
        return;
    }

    // Written only once the entry has proved not to be empty, so an empty one never replaces the
    // remembered host.
    app().settings().writeText(kSection, QStringLiteral("lastQuery"), hostText());
    emit animationRunning(true);
    setBusy(true);
    statistics_ = PingStatistics();
    echoes_.clear();
    destination_ = 0;
    // Set before the lookup starts: if a result came from inside start(), setting it afterwards
    // would overwrite the phase that onHostResolved() chose.
    phase_ = Phase::LookingUp;
    // No value means that the lookup could not start, which ends the command here. Kind::None is
    // no failure; there is just no lookup text to show.
    const std::optional<DestinationLookup::Kind> kind = destinationLookup_.start(hostText(), resolveNames_);
    if (!kind) {
        showError(lastSocketsError(), ParseSocketsError());
        returnToIdle(false);
    } else if (*kind != DestinationLookup::Kind::None) {
        setStatusText(text(*kind == DestinationLookup::Kind::ByAddress ? PingTexts::kGettingHostByAddress
                                                                       : PingTexts::kGettingHostByName));
    }
}

void CPing::onHostResolved(int error, std::uint32_t address, const QString& name)
{
    if (error != 0) {
        // ParseSocketsError() takes no code, so the error is made the last one before its text is
        // asked for.
        setLastSocketsError(error);
        showError(error, text(PingTexts::kLookupError).replace(QLatin1String("%s"), ParseSocketsError()));
        returnToIdle(false);
        return;
    }
    destination_ = address;
    destinationName_ = name;
    // No error but no address either: the quiet end is announced first, then returnToIdle()
    // reports the command as failed.
    if (destination_ == 0) {
        emit commandEndedQuietly(QuietEnd::NoAddress);
        returnToIdle(false);
        return;
    }
    phase_ = Phase::Rounds;
    // Probed for each set, so a change in the TTL option takes effect without a new page.
    if (EchoTransportChoice::probe(app().ttlOption).path() == EchoTransportChoice::Path::EchoService) {
        writeHeader();
        setStatusText(text(PingTexts::kPinging));
        roundTimer_ = kEchoServiceTimer;
        // The first request, too, goes out only after one full interval.
        timers_.setTimer(kEchoServiceTimer, setup_.frequency);
        return;
    }
    startRawSocket();
}

// Opens the socket before the header is written, so a set that cannot start shows its error
// without a header. A TTL or don't-fragment option that is refused is only reported, and the set
// goes on.
void CPing::startRawSocket()
{
    if (const int error = raw_.open(); error != 0) {
        const EchoTransportChoice choice(app().ttlOption, false);
        showError(error,
                  choice.failureText({QString(), QStringLiteral("PING"), QStringLiteral("PING")}, error));
        returnToIdle(false);
        return;
    }
    writeHeader();
    raw_.chooseTtlOption(app().ttlOption, app().socketsData.description);
    if (raw_.setTtl(setup_.ttl) != 0) {
        setSummaryText(summaryText() + ParseSocketsError() + text(PingTexts::kTtlWarning));
        // The summary holds just the header and this warning so far, so copying it brings the
        // results to the same text.
        results().setText(summaryText());
        reportError(lastSocketsError(), ParseSocketsError() + text(PingTexts::kTtlWarning));
    }
    // The view is tested last on purpose: the option must be set on the command line too, where
    // only the message box is left out.
    if (setup_.dontFragmentPackets && raw_.setDontFragment() != 0 && view())
        view()->messageBox(text(PingTexts::kNoDontFragment), caption(), PageView::Icon::Information);
    setStatusText(text(PingTexts::kPinging));
    roundTimer_ = kRawSocketTimer;
    timers_.setTimer(kRawSocketTimer, setup_.frequency);
}

void CPing::writeHeader()
{
    const QString name = destinationName_.isEmpty() ? text(PingTexts::kUnknownName) : destinationName_;
    // The length shown is the sum that both transports are given to send: a packetLength of 32
    // shows as 40.
    const QString header =
        text(PingTexts::kHeader).arg(name, PingOutcome::dotted(destination_)).arg(setup_.packetLength + 8);
    results().setText(header);
    setSummaryText(header);
}

void CPing::onTimer(int id)
{
    switch (id) {
    case kEchoServiceTimer:
        echoServiceRound();
        break;
    case kRawSocketTimer:
        rawSocketRound();
        break;
    case kAutoPingTimer:
        // A set still running makes this do nothing: the tick is skipped.
        onPing();
        break;
    default:
        break;
    }
}

void CPing::echoServiceRound()
{
    // Stopped at each tick and set again by nextRound() once the request has its outcome, so two
    // requests of a set never overlap.
    timers_.killTimer(kEchoServiceTimer);
    // With 4 packets the fifth tick finds 4 sent and ends the set. After a stop the page is no
    // longer busy, so the next tick ends it early.
    if (statistics_.sent >= std::uint32_t(setup_.numberOfPackets) || !isBusy()) {
        endRounds();
        return;
    }
    // Taken before the count goes up: the first request gets row 0 and is reported as number 1.
    rowIndex_ = int(statistics_.sent);
    // As with the system library it stands for, each round opens the service
    // afresh. A round that cannot open it counts as unanswered, so that a
    // service gone in the middle of a set still lets the set end.
    if (service_.open() != 0) {
        onEchoFinished(EchoReply());
        return;
    }
    const EchoOptions options{setup_.ttl, 0, setup_.dontFragmentPackets};
    service_.sendEcho(destination_, QByteArray(setup_.packetLength + 8, '\0'), options, setup_.timeout);
}

// Also called directly with an empty reply, when the service cannot be opened or a stop cuts the
// request short. Each call uses up one request, even one that could not be sent, so the set always
// comes nearer its end.
void CPing::onEchoFinished(const EchoReply& reply)
{
    service_.close();
    // A request that could not go out reads as on the raw path.
    record(reply.sendError != 0 ? PingOutcome::sendError(destination_, setup_.packetLength, reply.sendError,
                                                         socketsErrorText(reply.sendError))
                                : PingOutcome::fromEchoReply(reply, destination_));
    ++statistics_.sent;
    nextRound(kEchoServiceTimer);
}

void CPing::rawSocketRound()
{
    timers_.killTimer(kRawSocketTimer);
    if (statistics_.sent >= std::uint32_t(setup_.numberOfPackets) || !isBusy()) {
        endRounds();
        return;
    }
    rowIndex_ = int(statistics_.sent);
    const qint64 sent =
        raw_.sendEcho(echoIdentifier_, echoIdentifier_, setup_.packetLength + 8, destination_);
    if (sent < 0) {
        // Read at once, before another socket call can replace it.
        const int error = lastSocketsError();
        // These two errors mean that the socket was not ready, so the request is not counted and
        // the next tick tries again under the same row. Other errors use the request up; otherwise
        // a lasting one would keep the set from ending.
        if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS)
            ++statistics_.sent;
        record(PingOutcome::sendError(destination_, setup_.packetLength, error, socketsErrorText(error)));
        nextRound(kRawSocketTimer);
        return;
    }
    ++statistics_.sent;
    // A request sent only in part counts as sent, but no reply is waited for.
    if (sent < raw_.lastRequestLength()) {
        record(PingOutcome::shortSend(destination_, raw_.lastRequestLength(), sent));
        nextRound(kRawSocketTimer);
        return;
    }
    // The round now goes on in onDatagram(), onReceiveFailed() or onRawTimeout().
    raw_.wait(setup_.timeout);
}

void CPing::onDatagram(const ReceivedDatagram& datagram, const ReceiveTime& received)
{
    const PingOutcome outcome = PingOutcome::fromDatagram(datagram, echoIdentifier_, destination_, received,
                                                          raw_.roundTripMicroseconds(datagram, received));
    // A datagram that is passed over does not answer the request, so it must not set the timer:
    // that would send the next request while this one is still waiting. It is recorded only if the
    // wait goes on.
    if (outcome.passedOver) {
        if (raw_.waitOn())
            record(outcome);
        return;
    }
    record(outcome);
    nextRound(kRawSocketTimer);
}

void CPing::onReceiveFailed(int error)
{
    // A cancelled wait reports WSAEINTR, which writes nothing.
    if (error != WSAEINTR)
        record(PingOutcome::receiveError(error, socketsErrorText(error)));
    // The request was counted when it was sent, so after an error it stands as lost and the set
    // moves on.
    nextRound(kRawSocketTimer);
}

void CPing::onRawTimeout()
{
    record(PingOutcome::timeout(destination_));
    nextRound(kRawSocketTimer);
}

void CPing::nextRound(int timerId)
{
    timers_.setTimer(timerId, setup_.frequency);
}

// The one place where an outcome of either transport reaches the results, the table, the record
// output, the statistics and the graph. It does not count requests as sent; the callers do, since
// some failed sends are not counted.
void CPing::record(const PingOutcome& outcome)
{
    results().append(outcome.line);
    if (outcome.alsoToSummary)
        setSummaryText(summaryText() + outcome.line);
    if (!outcome.row.isEmpty())
        table_.insertRow(rowIndex_, outcome.row);
    reportResult(outcome.recordType(), outcome.recordFields(rowIndex_ + 1));
    // Received and timed are separate: an outcome can count as received without a round trip, and
    // it then adds no point to the graph.
    if (outcome.received)
        ++statistics_.received;
    if (outcome.roundTrip)
        statistics_.addRoundTrip(*outcome.roundTrip, outcome.roundTripUs);
    if (outcome.otherType)
        statistics_.noteOtherType();
    // The graph marks every request that got no answer in its round.
    if (!outcome.passedOver && (outcome.roundTrip || !outcome.received))
        echoes_.push_back({now_(), outcome.roundTrip});
}

void CPing::endRounds()
{
    timers_.killTimer(roundTimer_);
    service_.cancel();
    service_.close();
    // True when a stop ended the set, say after 2 of 4 requests; the socket is told so when it
    // closes.
    const bool cutShort = statistics_.sent < std::uint32_t(setup_.numberOfPackets);
    finish();
    // Not open when the set used the echo service. Closing comes after finish(), so an error is
    // written below the statistics.
    if (raw_.isOpen()) {
        if (const int error = raw_.close(cutShort); error != 0) {
            results().append(QStringLiteral("\r\n") + socketsErrorText(error) + text(PingTexts::kCloseError));
            reportError(error, socketsErrorText(error) + text(PingTexts::kCloseError));
        }
    }
}

// Ends a set that reached its rounds. The order of the steps decides what each output holds: the
// alarm is checked once the loss is known, the log gets the text as it stands at that point, and
// the command is reported finished last.
void CPing::finish()
{
    setBusy(false);
    phase_ = Phase::Idle;
    results().append(text(PingTexts::kStatisticsFor).arg(hostText()));
    setSummaryText(summaryText() + text(PingTexts::kSummaryStatisticsFor).arg(hostText()));
    const QString lossLine = statistics_.lossLine();
    appendToBoth(lossLine);
    if (!lossLine.isEmpty() && autoPing_ &&
        autoPingLog_.checkLoss(statistics_, setup_.autoPingPercentThreshold))
        raiseAlarm();
    appendToBoth(statistics_.roundTripLine());
    reportSet();
    // Logged before the help line is appended, so the log holds the replies and statistics without
    // it.
    if (setup_.autoPingLogAllData && autoPing_)
        autoPingLog_.logSet(results().text());
    appendToBoth(text(PingTexts::kHelpLine));
    // A set stopped before its first request adds no point to the graph and no row to the CSV log.
    if (statistics_.sent != 0)
        endSet();
    setStatusText(text(PingTexts::kReady));
    emit animationRunning(false);
    // A set whose every reply was lost has no result: the host did not answer.
    emit commandFinished(statistics_.received != 0);
}

void CPing::reportSet()
{
    QJsonObject fields = statistics_.resultFields();
    fields.insert(QStringLiteral("host"), hostText());
    // Zero stands for no address, so the field is left out rather than reported as 0.0.0.0.
    if (destination_ != 0)
        fields.insert(QStringLiteral("address"), ResultFields::ipv4(destination_));
    reportResult(QStringLiteral("statistics"), fields);
}

void CPing::raiseAlarm()
{
    if (view()) {
        view()->beep();
        view()->beep();
    }
    // The beeps need only a view; the notification needs both the setting and a notifier.
    if (!setup_.autoPingNotify || !app().notifier)
        return;
    const QString message = statistics_.received == 0 ? text(PingTexts::kNoAnswerAlarm).arg(hostText())
                                                      : text(PingTexts::kLossAlarm)
                                                            .arg(hostText())
                                                            .arg(statistics_.lossPercent())
                                                            .arg(setup_.autoPingPercentThreshold);
    app().notifier->notify(text(PingTexts::kAlarmTitle), message);
}

void CPing::endSet()
{
    PingSetResult set = PingSetResult::of(statistics_, hostText(), destination_, now_());
    set.echoes = std::move(echoes_);
    // A moved-from list has no guaranteed content, so it is emptied explicitly for the next set.
    echoes_.clear();
    // As with the text log, the monitor goes on when the row cannot be written.
    if (autoPing_)
        csvLog_.append(set);
    graph_.add(set);
    emit setFinished(set);
}

// Stops a set in any phase. Busy is cleared before a pending request is ended by hand, because
// that sets the round timer, and its tick must find the page idle to finish the set. Stopped
// during request 2 of 4, the set records 2 as unanswered and then writes its statistics.
void CPing::onStop()
{
    emit animationRunning(false);
    setStatusText(text(PingTexts::kCancelling));
    setBusy(false);
    // This clears autoPing_ before the last tick, so the set that was cut short raises no alarm
    // and is not logged.
    endAutoPing();
    destinationLookup_.cancel();
    // During the lookup no round timer runs that could end the command, so it ends here. In the
    // rounds finish() reports the end, and doing it here as well would report it twice.
    if (phase_ == Phase::LookingUp) {
        phase_ = Phase::Idle;
        emit commandFinished(false);
    }
    // A wait cut short ends as one that got nothing; the next tick finishes the set.
    if (raw_.isWaiting()) {
        raw_.cancelWait();
        onRawTimeout();
    }
    if (service_.isPending()) {
        service_.cancel();
        onEchoFinished(EchoReply());
    }
    setStatusText(text(PingTexts::kReady));
    if (view())
        view()->setFocus(kHostId);
}

void CPing::onSetup()
{
    if (isBusy() || !pingView_)
        return;
    // No values means that the dialog was left without accepting. A new AutoPing interval takes
    // effect when AutoPing is next switched on, as only that sets its timer.
    pingView_->runSetupDialog(setup_, [this](std::optional<PingSetup> values) {
        if (!values)
            return;
        setup_ = *values;
        setup_.write(app().settings());
    });
}

void CPing::onResolveToggled(bool checked)
{
    resolveNames_ = checked;
    app().settings().writeInt(kSection, QStringLiteral("ResolveIPtoName"), checked ? 1 : 0);
}

// The setting is in seconds and the timer in milliseconds: 60 becomes 60000. Switching on starts
// no set itself, so the first tick comes after a whole interval; switching off lets a running set
// finish.
void CPing::onAutoPingToggled(bool checked)
{
    autoPing_ = checked;
    if (checked)
        timers_.setTimer(kAutoPingTimer, setup_.autoPingFrequency * 1000);
    else
        timers_.killTimer(kAutoPingTimer);
    showButtons();
}

void CPing::onViewType(ViewType type)
{
    viewType_ = type;
    // Stored as a number that the constructor casts back, so the enumerators must keep their
    // values.
    app().settings().writeInt(kSection, QStringLiteral("ViewType"), int(type));
    showView();
    showButtons();
}

void CPing::onEditAutoPingLog()
{
    if (!pingView_)
        return;
    const QString& filePath = autoPingLog_.filePath();
    // Before AutoPing has logged anything there is no file, and the desktop's
    // default handler opens only files that exist.
    if (!QFileInfo::exists(filePath))
        FileWriter::append(filePath, {});
    if (!pingView_->openTextEditor(filePath) && view())
        view()->messageBox(text(PingTexts::kNoTextEditor).arg(QDir::toNativeSeparators(filePath)), caption(),
                           PageView::Icon::Information);
}

void CPing::endAutoPing()
{
    timers_.killTimer(kAutoPingTimer);
    // Callers need not know whether AutoPing is on; when it is off, nothing on the page changes.
    if (!autoPing_)
        return;
    autoPing_ = false;
    if (pingView_)
        pingView_->setChecked(kAutoPingId, false);
    showButtons();
}

void CPing::onReset()
{
    // A running set reports its end through the stop. Between sets no callback is left to do so,
    // hence the second branch.
    if (isBusy()) {
        onStop();
    } else if (autoPing_) {
        // Between two AutoPing sets only the interval runs: the command ends here.
        endAutoPing();
        emit commandFinished(true);
    }
    table_.writeWidths(app().settings(), kSection);
}

// Returns true even when the ping could not start, as that is reported through commandFinished.
bool CPing::startCommandLine(const ToolArguments& args, QString*)
{
    takeOptionalHost(args);
    // The first set starts at once; AutoPing then runs one per interval until stopped.
    onPing();
    // Not busy here means that the start has already failed; AutoPing would then keep pinging
    // after the command was reported finished.
    if (args.has("autoping") && isBusy())
        onAutoPingToggled(true);
    return true;
}

// Ends a set that never reached a request: unlike finish() it writes no statistics, adds nothing
// to the graph and leaves the logs alone.
void CPing::returnToIdle(bool ok)
{
    phase_ = Phase::Idle;
    setBusy(false);
    emit animationRunning(false);
    setStatusText(text(PingTexts::kReady));
    emit commandFinished(ok);
}

void CPing::showButtons()
{
    // AutoPing runs the tab unattended: its command buttons and the shared
    // results buttons stay off. Find and Copy work on the results pane only.
    if (view()) {
        view()->setControlEnabled(kPingId, !autoPing_);
        view()->setControlEnabled(kSetupId, !autoPing_);
    }
    // Tested apart from the view, as either may be absent.
    if (SheetView* sheet = app().sheet) {
        for (SheetView::Button button : {SheetView::Print, SheetView::SaveToFile, SheetView::AutoPaste})
            sheet->setButtonEnabled(button, !autoPing_);
        const bool findAndCopy = !autoPing_ && viewType_ == ViewType::Classic;
        sheet->setButtonEnabled(SheetView::Find, findAndCopy);
        sheet->setButtonEnabled(SheetView::Copy, findAndCopy);
    }
}

void CPing::showView()
{
    if (pingView_) {
        pingView_->showView(viewType_);
        // All three marks are set from viewType_, so the old one is cleared along with setting the
        // new one.
        pingView_->setChecked(kListViewId, viewType_ == ViewType::List);
        pingView_->setChecked(kClassicViewId, viewType_ == ViewType::Classic);
        pingView_->setChecked(kGraphViewId, viewType_ == ViewType::Graph);
    }
}
