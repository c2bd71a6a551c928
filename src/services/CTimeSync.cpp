#include "services/CTimeSync.h"

#include "app/FileVersions.h"
#include "app/PageView.h"
#include "app/ResultFields.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/SheetView.h"
#include "app/ToolArguments.h"
#include "services/SystemClock.h"
#include "services/TimeSyncTexts.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <cmath>
#include <ctime>
#include <optional>

namespace {
const char* const kSection = "TimeSync";
const char* const kServiceTypeKey = "TimeServiceType";
// The position of a name is its service type number, as passed to setServiceType and stored in the
// settings, so the order must match the enum.
const char* const kTypeNames[CTimeSync::ServiceTypeCount] = {"tcp", "udp", "sntp"};
// The sockets texts stand bare in the status line.
constexpr NumberedText kBareError{0, "%s"};

QString localTimeOfDay(std::int64_t utcMs)
{
    // Rounds down rather than toward zero, so that times before 1970 fall into the right second:
    // -500 ms gives -1, not 0.
    const auto time = static_cast<std::time_t>(std::floor(utcMs / 1000.0));
    std::tm local{};
    localtime_r(&time, &local);
    char buffer[64];
    // strftime returns 0 when the text does not fit, and passing that length on gives an empty
    // string instead of undefined buffer contents.
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%X", &local);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
}
} // namespace

const ServiceSession::TabData CTimeSync::kData{
    .tabIndex = TabCatalog::TimeSync,
    .port = 37,
    .settingsSection = kSection,
    .defaultHost = kDefaultServers[0],
    .historyFile = "timesync.dat",
    // No results pane to describe the tab in: its widget shows the description.
    .description = {0, ""},
    .commandToolTip = TimeSyncTexts::kQueryToolTip,
    .commandLabel = TimeSyncTexts::kQueryLabel,
    .commandButtonId = kQueryId,
    .helpLinkId = kHelpLinkId,
    .endMarker = "",
    .missingEntry = TimeSyncTexts::kHostMissing,
    .hostControlId = kHostId,
    .statusControlId = kStatusId,
    .connecting = TimeSyncTexts::kContacting,
    // No "Receiving data...": the reply is read in one step.
    .receiving = {0, nullptr},
    .lookupError = kBareError,
    .headerWhenConnected = false,
    .beepWhenBusy = false,
    .socketError = kBareError,
    .bindError = kBareError,
    .connectError = kBareError,
    .receiveError = kBareError,
    .addressZero = TimeSyncTexts::kAddressZero,
    .statusHoldsResult = true,
    .oneDatagramReply = true,
};

CTimeSync::CTimeSync(AppContext& app, QObject* parent)
    : ServiceSession(app, kData, parent), clock_{&SystemClock::nowUtcMs, &SystemClock::setUtcMs},
      buildUnixSeconds_(FileVersions::buildDay().startOfDay(Qt::UTC).toSecsSinceEpoch())
{
    connect(&clockTimer_, &PageTimers::timeout, this, [this](int id) {
        if (id == kClockTimerId)
            showMachineTime();
    });
}

void CTimeSync::onCreate()
{
    ServiceSession::onCreate();
    if (hostHistory().entries().isEmpty()) {
        // Newest first: the first server ends at the top.
        recordEntry(QString::fromLatin1(kDefaultServers[1]));
        recordEntry(QString::fromLatin1(kDefaultServers[0]));
    }
    setServiceType(app().settings().readInt(SettingsCatalog::setting(kSection, kServiceTypeKey)));
    setClock_ = false;
    setSntpInfo(QString());
}

void CTimeSync::setServiceType(int type)
{
    // An unknown number, for instance from the settings, is ignored without a signal. The type is
    // later used as an index into ports_, so it must stay in range.
    if (type < 0 || type >= ServiceTypeCount)
        return;
    serviceType_ = type;
    emit serviceTypeChanged(type);
}

// showServerTime looks at the flag only when the reply arrives, so asking to set the clock while a
// plain query is running still takes effect for that query.
void CTimeSync::runQuery(bool setClock)
{
    if (isBusy()) {
        // Marks the running query; Query Time leaves it as it was.
        setClock_ = setClock_ || setClock;
        onCommand();
        return;
    }
    setClock_ = setClock;
    onCommand();
    // A refused entry started nothing, and the flag must not wait for the next query.
    if (!isBusy())
        setClock_ = false;
}

void CTimeSync::onActivate()
{
    ServiceSession::onActivate();
    if (app().sheet) {
        // Nothing to print, save, find or copy; AutoPaste still fills the host.
        app().sheet->setResultsButtonsEnabled(false);
        app().sheet->setButtonEnabled(SheetView::AutoPaste, true);
    }
    // Shown once by hand, as the first tick of the timer comes only after a full period.
    showMachineTime();
    clockTimer_.setTimer(kClockTimerId, kClockPeriodMs);
}

void CTimeSync::onDeactivate()
{
    clockTimer_.killTimer(kClockTimerId);
    machineTime_.clear();
    if (view())
        view()->setControlText(kMachineTimeId, machineTime_);
    writeServiceType();
}

void CTimeSync::onReset()
{
    // Without a command-line tool a reset does nothing, so the time last shown stays.
    if (!commandLineTool().isEmpty())
        ServiceSession::onReset();
}

void CTimeSync::onSheetCommand(SheetCommand command)
{
    // The tab has no results to copy, find, save or print, so only AutoPaste
    // acts, with the host text and nothing selected, also during a query.
    if (command != SheetCommand::AutoPaste)
        return;
    takeHostEntry();
    results().autoPaste(hostText());
}

bool CTimeSync::startCommandLine(const ToolArguments& args, QString*)
{
    // --type has come as the run's TimeServiceType, which onCreate() read.
    applyTimeoutOption(args, kCommandLineTimeoutSeconds);
    setHostText(args.positionals().first());
    runQuery(args.has("set-clock"));
    return true;
}

bool CTimeSync::checkEntry(QString* targetHost)
{
    // On the command line the protocol is the run's own (--type), never stored.
    if (commandLineTool().isEmpty())
        writeServiceType();
    return ServiceSession::checkEntry(targetHost);
}

bool CTimeSync::checkRecordedEntry(QString*)
{
    sessionType_ = serviceType_;
    setServicePort(ports_[sessionType_]);
    setSntpInfo(QString());
    timeBytes_.clear();
    return true;
}

void CTimeSync::onConnectionOpen()
{
    // Over TCP the server speaks first; over UDP it answers a datagram.
    if (sessionType_ == TimeUdp) {
        sendBytes(QByteArray());
    } else if (sessionType_ == Sntp) {
        // Never zero: a server that leaves the originate timestamp zero must not match.
        requestNonce_ = QRandomGenerator::system()->generate64() | 1;
        requestTime_ = TimeProtocol::clockReading(clock_.nowUtcMs());
        sendBytes(TimeProtocol::sntpRequest(requestNonce_));
    }
}

void CTimeSync::onReceived(const QByteArray& bytes)
{
    const std::int64_t receivedMs = clock_.nowUtcMs();
    if (sessionType_ == Sntp) {
        const auto reply = TimeProtocol::parseSntpReply(bytes, requestNonce_);
        if (!reply) {
            showError(TimeSyncTexts::kCorrupted);
            onStop();
            return;
        }
        const auto offset =
            TimeProtocol::sntpOffset(requestTime_, TimeProtocol::clockReading(receivedMs), *reply);
        setSntpInfo(TimeProtocol::sntpInfoText(*reply));
        if (reply->verdict != TimeProtocol::Verdict::Usable) {
            const bool unsynchronised = reply->verdict == TimeProtocol::Verdict::NotSynchronised;
            showError(TimeProtocol::sntpVerdictText(*reply),
                      unsynchronised ? TimeSyncTexts::kNotSynchronised.id : 0);
            onStop();
            return;
        }
        // What the SNTP line shows.
        QJsonObject sntp{{QStringLiteral("stratum"), reply->stratum},
                         {QStringLiteral("ntp_version"), reply->version}};
        if (reply->stratum == 1)
            sntp.insert(QStringLiteral("reference_id"), TimeProtocol::referenceIdText(*reply));
        showServerTime(offset.timeValue, offset.milliseconds, offset.shownDelta, sntp);
        return;
    }
    // A stream may bring the four bytes in pieces: the time is read once all
    // have come, or the server's close finds it short.
    timeBytes_ += bytes.left(TimeProtocol::kTimeValueSize - timeBytes_.size());
    if (sessionType_ == TimeTcp && timeBytes_.size() < TimeProtocol::kTimeValueSize)
        return;
    const std::uint32_t timeValue = TimeProtocol::parseTimeValue(timeBytes_).value_or(0);
    // Against true UTC, not the zone-shifted clock reading, so that two clocks
    // that agree show no difference outside UTC.
    const auto span = static_cast<std::int64_t>(TimeProtocol::unixSeconds(timeValue)) -
                      static_cast<std::int64_t>(std::floor(receivedMs / 1000.0));
    showServerTime(timeValue, 0, static_cast<double>(span), {},
                   TimeProtocol::timeValueVerdict(timeValue, buildUnixSeconds_));
}

void CTimeSync::onServerClosed()
{
    // Closed part way through the time value (a close before any byte is no reply).
    if (!timeBytes_.isEmpty()) {
        showError(TimeSyncTexts::kCorrupted);
        return;
    }
    if (sessionType_ == TimeTcp) {
        emit commandEndedQuietly(QuietEnd::ClosedUnanswered);
        noteFailure();
    }
}

void CTimeSync::showServerTime(std::uint32_t timeValue, int milliseconds, double differenceSeconds,
                               QJsonObject record, TimeProtocol::Verdict verdict)
{
    if (timeValue == 0) {
        showError(TimeSyncTexts::kCorrupted);
        onStop();
        return;
    }
    const std::int32_t seconds = TimeProtocol::unixSeconds(timeValue);
    const std::int64_t serverUtcMs = static_cast<std::int64_t>(seconds) * 1000 + milliseconds;
    const QString unusable = TimeProtocol::timeValueVerdictText(verdict);
    std::optional<NumberedText> clockRefusal;
    if (setClock_) {
        const int failure = unusable.isEmpty() ? clock_.setUtcMs(serverUtcMs) : 0;
        // Set, refused or not to be set from this reply, the clock is done with for this run.
        if (app().releaseCapability)
            app().releaseCapability(ToolCapabilities::SysTime);
        if (failure != 0)
            clockRefusal = TimeProtocol::clockSetFailure(failure);
    }
    const bool clockSet = setClock_ && unusable.isEmpty() && !clockRefusal;
    const QString difference = sessionType_ == Sntp
                                   ? TimeProtocol::sntpDeltaText(differenceSeconds, clockSet)
                                   : TimeProtocol::spanText(static_cast<std::int64_t>(differenceSeconds));
    const QString status = TimeProtocol::serverClockText(seconds) + difference;
    // One box for the run, however much it has to tell: two would open stacked.
    QStringList alerts;
    if (clockRefusal)
        alerts << clockRefusal->toString();
    if (TimeProtocol::exceedsAnHour(differenceSeconds))
        alerts << TimeSyncTexts::kOverAnHour.toString();
    if (!alerts.isEmpty() && view()) {
        view()->messageBox(alerts.join(QStringLiteral("\r\n\r\n")),
                           QString::fromLatin1(TimeSyncTexts::kCaption), PageView::Icon::Stop);
    }
    // The time is shown as it came, with the reason on the line under it
    // (printed first, as the SNTP line is).
    if (!unusable.isEmpty()) {
        setSntpInfo(unusable);
        record.insert(QStringLiteral("reason"), unusable);
    }
    // The command line prints the results: the outcome goes there as well.
    results().append(status + QStringLiteral("\r\n"));
    record.insert(QStringLiteral("protocol"), QLatin1String(kTypeNames[sessionType_]));
    record.insert(QStringLiteral("address"), ResultFields::ipv4(remoteAddress()));
    record.insert(QStringLiteral("port"), connectPort());
    record.insert(QStringLiteral("server_time"),
                  QDateTime::fromMSecsSinceEpoch(serverUtcMs).toUTC().toString(Qt::ISODateWithMs));
    record.insert(QStringLiteral("time_value"), static_cast<qint64>(timeValue));
    // The difference as the status line shows it, to the microsecond.
    ResultFields::addDuration(record, QStringLiteral("offset"), std::llround(differenceSeconds * 1e6));
    record.insert(QStringLiteral("clock_set"), clockSet);
    reportResult(QStringLiteral("time"), record);
    // The time stays shown; the command did not do all it was asked.
    if (clockRefusal)
        showError(status, clockRefusal->id, clockRefusal->toString());
    else if (setClock_ && !unusable.isEmpty())
        showError(status, 0, unusable);
    else
        setStatusText(status);
    setClock_ = false;
    onStop();
}

QJsonObject CTimeSync::resultSummary() const
{
    QJsonObject summary = ServiceSession::resultSummary();
    summary.insert(QStringLiteral("protocol"), QLatin1String(kTypeNames[sessionType_]));
    return summary;
}

// An empty text clears the field but adds no line to the results, so it can be used to reset the
// display before each query.
void CTimeSync::setSntpInfo(const QString& text)
{
    sntpInfo_ = text;
    if (view())
        view()->setControlText(kSntpInfoId, text);
    if (!text.isEmpty())
        results().append(text + QStringLiteral("\r\n"));
}

void CTimeSync::showMachineTime()
{
    machineTime_ = localTimeOfDay(clock_.nowUtcMs());
    if (view())
        view()->setControlText(kMachineTimeId, machineTime_);
}

void CTimeSync::writeServiceType()
{
    app().settings().writeInt(QString::fromLatin1(kSection), QString::fromLatin1(kServiceTypeKey),
                              serviceType_);
}
