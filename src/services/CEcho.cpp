/*
 * Sends what is entered in an input box to an echo server piece by piece, then shows and times
 * what comes back. The base session drives the connection: onConnect() clears the last session's
 * text and counts, onConnectionOpen() unlocks the box, and onInputChanged() sends only what lies
 * beyond sentText_ and notes it in the ledger. reportChunk() takes the echoed bytes from that
 * ledger to find the round trip. The command line takes the same path by filling the box itself,
 * and stops once the bytes it is owed have arrived.
 */
#include "services/CEcho.h"

#include "app/ToolArguments.h"

#include "app/PageView.h"
#include "app/ResultFields.h"

// The echo service (RFC 862).
const ServiceSession::TabData CEcho::kData{
    .tabIndex = TabCatalog::Echo,
    .port = 7,
    .settingsSection = "EchoSetup",
    .defaultHost = "localhost",
    .historyFile = "echo.dat",
    .description = {0, ""},
    .commandToolTip = {135, "Connect to a remote host's echo service."},
    .commandLabel = "Connect",
    .commandButtonId = 1184,
    .helpLinkId = 1284,
    .stopButtonId = CEcho::kDisconnectId,
    .stopLabel = "Disconnect",
    .stopToolTip = CEcho::kDisconnectToolTip,
    .endMarker = "",
    .missingEntry = {131, "No host name entered."},
    .hostControlId = 1166,
    .statusControlId = 1004,
    .headerWhenConnected = false,
    .receiveTimer = false,
};

CEcho::CEcho(AppContext& app, QObject* parent) : ServiceSession(app, kData, parent)
{
    // Sending and echoing are both timed on this one clock, so restarting it while the ledger
    // holds entries would spoil their round trips.
    clock_.start();
}

void CEcho::onCreate()
{
    ServiceSession::onCreate();
    if (view())
        view()->setControlEnabled(kInputId, false);
}

void CEcho::setUdp(bool udp)
{
    // The running session is stopped while udp_ still has the value it had before the switch.
    if (isBusy())
        onStopButton();
    udp_ = udp;
}

void CEcho::onConnect()
{
    // Returning here keeps the sent text and ledger of a running session intact.
    if (isBusy())
        return;
    // Clearing the box sends nothing, because setInputText() does not pass an empty text on to
    // onInputChanged().
    setInputText(QString());
    sentText_.clear();
    ledger_.clear();
    sentBytes_ = 0;
    onCommand();
}

void CEcho::onStopButton()
{
    if (view())
        view()->setControlEnabled(kInputId, false);
    onStop();
}

void CEcho::onDeactivate()
{
    if (isBusy())
        onStopButton();
}

void CEcho::onReset()
{
    if (isBusy())
        onStopButton();
}

bool CEcho::checkRecordedEntry(QString*)
{
    results().setDocumentHeader(QStringLiteral("[Echo response from Server: %1]\r\n\r\n").arg(hostText()));
    return true;
}

void CEcho::onConnectionOpen()
{
    setStatusText(kConnected);
    if (view()) {
        view()->setControlEnabled(kInputId, true);
        view()->setFocus(kInputId);
    }
    if (!commandLineText_.isEmpty())
        setInputText(commandLineText_);
}

void CEcho::setInputText(const QString& text)
{
    if (!view())
        return;
    settingInput_ = true;
    view()->setControlText(kInputId, text);
    settingInput_ = false;
    if (!text.isEmpty())
        onInputChanged();
}

void CEcho::onInputChanged()
{
    // A change the page makes itself is sent, if at all, once it is made.
    if (settingInput_ || !view())
        return;
    QString input = view()->controlText(kInputId);
    if (!connectionOpen()) {
        results().setText(kNotConnected.toString());
        return;
    }
    if (input.size() > kMaxInputLength) {
        input.truncate(kMaxInputLength);
        settingInput_ = true;
        view()->setControlText(kInputId, input);
        settingInput_ = false;
    }
    if (input.size() == sentText_.size())
        return;
    // Deleting sends an empty piece: nothing over TCP, an empty datagram over UDP.
    QString piece = input.size() > sentText_.size() ? input.mid(sentText_.size()) : QString();
    // This follows the box on deletion too: after "abc" is cut to "ab", entering "abx" sends just
    // "x".
    sentText_ = input;
    piece.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = piece.toUtf8();
    // What the socket cannot take now is kept and sent in order once it can,
    // so nothing typed is lost.
    if (!sendBytes(bytes))
        return;
    // Recorded only once sendBytes() has accepted the piece, with the time in microseconds. The
    // count is of UTF-8 bytes after line ends are widened, so "hi" and a newline count as 4.
    ledger_.addSent(bytes, clock_.nsecsElapsed() / 1000);
    sentBytes_ += bytes.size();
    if (!commandLineText_.isEmpty())
        echoDue_ += bytes.size();
}

void CEcho::onReceived(const QByteArray& bytes)
{
    // An echoed CR LF is one line end, as are a lone LF and a lone CR.
    showReceived(convertReceived(bytes));
    if (commandLineText_.isEmpty())
        return;
    // Echoes may arrive split: with 4 bytes due, chunks of 3 and 1 leave 1 and then 0, and the
    // second one ends the session.
    echoDue_ -= bytes.size();
    if (echoDue_ <= 0)
        onStopButton();
}

void CEcho::reportChunk(QJsonObject fields)
{
    const EchoLedger::Echo echo =
        ledger_.takeEchoed(fields.value(QStringLiteral("bytes")).toInteger(), clock_.nsecsElapsed() / 1000);
    fields.insert(QStringLiteral("sent_text"), QString::fromUtf8(echo.sent));
    // The ledger may have no round trip for a chunk, and then the record has no "rtt".
    if (echo.roundTripUs)
        ResultFields::addDuration(fields, QStringLiteral("rtt"), *echo.roundTripUs);
    reportResult(QStringLiteral("echo"), fields);
}

QJsonObject CEcho::resultSummary() const
{
    QJsonObject summary = ServiceSession::resultSummary();
    summary.insert(QStringLiteral("bytes_sent"), sentBytes_);
    return summary;
}

bool CEcho::startCommandLine(const ToolArguments& args, QString*)
{
    const QString text = args.positionals().at(1);
    applyTimeoutOption(args);
    boundEveryChunkWait();
    udp_ = args.has("udp");
    setHostText(args.positionals().at(0));
    // One character is kept free so that the length limit in onInputChanged() cannot cut off the
    // newline. The newline also keeps this text non-empty for an empty argument, and a non-empty
    // text is what marks a command-line session elsewhere.
    commandLineText_ = text.left(kMaxInputLength - 1) + QLatin1Char('\n');
    echoDue_ = 0;
    onConnect();
    return true;
}
