#include "services/CChargen.h"

#include "app/ToolArguments.h"

// The character generator (RFC 864).
const ServiceSession::TabData CChargen::kData{
    .tabIndex = TabCatalog::Chargen,
    .port = 19,
    .settingsSection = "ChargenSetup",
    .defaultHost = "localhost",
    .historyFile = "chargen.dat",
    .description = {57415, "Use to determine the approximate speed of your\r\nnetwork connection.\r\n"
                           "Connects to a character generator service per RFC 864.\r\n\r\n"
                           "Displays the first 1024 characters received."},
    .commandToolTip = {57406, "Connect to the character generator on a host."},
    .commandLabel = "Connect",
    .commandButtonId = 1167,
    .helpLinkId = 1281,
    .stopButtonId = CChargen::kStopId,
    .endMarker = "",
    .hostControlId = 1166,
    .statusControlId = 1004,
    .gettingHostByName = {57407, "Getting CHARGEN server by name."},
    .connecting = {57413, "Connecting to CHARGEN server."},
    // The status line shows the rate instead.
    .receiving = {0, nullptr},
    .headerWhenConnected = false,
    .receiveTimer = false,
};

CChargen::CChargen(AppContext& app, QObject* parent) : ServiceSession(app, kData, parent)
{
    connect(&timers_, &PageTimers::timeout, this, &CChargen::onTimer);
}

void CChargen::setUdp(bool udp)
{
    // A session keeps the kind of socket it began with, so it keeps its rules too.
    if (!isBusy())
        udp_ = udp;
}

void CChargen::onDeactivate()
{
    onStop();
}

bool CChargen::checkRecordedEntry(QString*)
{
    byteCount_ = 0;
    tickCount_ = 0;
    secondsRun_ = 0;
    results().append(QStringLiteral("[Chargen response from Server: %1]\r\n\r\n").arg(hostText()));
    return true;
}

void CChargen::onConnectionOpen()
{
    if (udp_)
        sendBytes(kProvoke);
    else
        setStatusText(kReceivingFromServer);
    timers_.setTimer(kRateTimerId, kTimerPeriodMs);
    if (udp_)
        timers_.setTimer(kProvokeTimerId, kTimerPeriodMs);
}

void CChargen::onReceived(const QByteArray& bytes)
{
    byteCount_ += static_cast<quint64>(bytes.size());
    // Each reply asks for the next. Only replies do: a refused datagram provokes
    // nothing more, so a port without a server costs one datagram a second.
    if (udp_)
        sendBytes(kProvoke);
    if (results().text().size() <= kDisplayLimit)
        showReceived(convertReceived(bytes));
}

void CChargen::onSessionEnded()
{
    timers_.killTimer(kProvokeTimerId);
    timers_.killTimer(kRateTimerId);
}

void CChargen::onTimer(int id)
{
    if (id == kProvokeTimerId) {
        sendBytes(kProvoke);
        return;
    }
    if (id != kRateTimerId)
        return;
    if (byteCount_ > 0) {
        ++tickCount_;
        const QString rate = QString::fromLatin1(kRate).arg(byteCount_ / tickCount_);
        setStatusText(rate);
        reportResult(QStringLiteral("rate"), rateFields());
        // The command line has no status line of its own to watch, so the
        // rates are lines of its output; the last one is that of the whole run.
        if (commandLineSeconds_ > 0)
            results().append(QStringLiteral("\r\n") + rate);
    }
    if (commandLineSeconds_ > 0 && ++secondsRun_ >= commandLineSeconds_)
        onStop();
}

QJsonObject CChargen::rateFields() const
{
    return {
        {QStringLiteral("bytes"), static_cast<qint64>(byteCount_)},
        {QStringLiteral("seconds"), static_cast<qint64>(tickCount_)},
        {QStringLiteral("bytes_per_second"), static_cast<qint64>(tickCount_ ? byteCount_ / tickCount_ : 0)}};
}

QJsonObject CChargen::resultSummary() const
{
    QJsonObject summary = ServiceSession::resultSummary();
    summary.insert(QStringLiteral("protocol"), udp_ ? QStringLiteral("udp") : QStringLiteral("tcp"));
    // bytes_received counts what the rate's "bytes" does.
    const QJsonObject rate = rateFields();
    for (const char* key : {"seconds", "bytes_per_second"})
        summary.insert(QLatin1String(key), rate.value(QLatin1String(key)));
    return summary;
}

bool CChargen::startCommandLine(const ToolArguments& args, QString*)
{
    udp_ = args.has("udp");
    commandLineSeconds_ = args.number("seconds", kDefaultCommandLineSeconds);
    setHostText(args.positionals().first());
    onCommand();
    return true;
}
