#include "services/ServiceSession.h"

#include "app/AppContext.h"
#include "app/PageView.h"
#include "app/ResultFields.h"
#include "app/SettingsStore.h"
#include "app/ToolArguments.h"
#include "support/SocketsError.h"

#include <algorithm>

namespace {
const QString kLastQueryKey = QStringLiteral("lastQuery");
constexpr quint32 kAddressNone = 0xFFFFFFFF; // what inet_addr() gives for a name
} // namespace

ServiceSession::ServiceSession(AppContext& app, const TabData& data, QObject* parent)
    : ToolPage(app, data.tabIndex, data.hostControlId, QString::fromLatin1(data.historyFile), parent),
      data_(data), port_(data.port)
{
    connect(&socket_, &AsyncSocket::socketEvent, this, &ServiceSession::onSocketEvent);
    connect(&lookup_, &HostLookup::finished, this, &ServiceSession::onLookupFinished);
    connect(&timers_, &PageTimers::timeout, this, &ServiceSession::onTimer);
}

void ServiceSession::onCreate()
{
    ToolPage::onCreate();
    results().setText(data_.description.toString());
    setHostText(app().settings().readText(QString::fromLatin1(data_.settingsSection), kLastQueryKey,
                                          QString::fromLatin1(data_.defaultHost)));
    setStatusText(ServiceTexts::kReady);
}

void ServiceSession::onCommand()
{
    if (isBusy()) {
        if (view() && data_.beepWhenBusy)
            view()->beep();
        return;
    }
    if (!takeEntry()) {
        emit commandFinished(false);
        return;
    }
    errorShown_ = false;
    targetHost_.clear();
    receivedBytes_ = 0;
    receivedChunks_ = 0;
    results().setText(QString());
    setHostText(hostText().trimmed());
    QString targetHost;
    if (!checkEntry(&targetHost)) {
        emit commandFinished(false);
        return;
    }
    recordHostText();
    if (data_.writesLastQuery)
        app().settings().writeText(QString::fromLatin1(data_.settingsSection), kLastQueryKey, hostText());
    if (!checkRecordedEntry(&targetHost)) {
        emit commandFinished(false);
        return;
    }

    shownBytes_ = 0;
    notShownBytes_ = 0;
    startSession(targetHost, port_);
}

void ServiceSession::connectAgain(const QString& targetHost, quint16 port)
{
    // Tells closePath() that onServerClosed() has opened a follow-up connection, so the session
    // must stay busy instead of returning to idle.
    connectingAgain_ = true;
    startSession(targetHost, port);
}

void ServiceSession::startSession(const QString& targetHost, quint16 port)
{
    ++serial_;
    if (!isBusy())
        setActive(true);
    state_ = State::Resolving;
    dropSocket();
    targetHost_ = targetHost;
    connectPort_ = port;
    datagram_ = useDatagram();
    remoteAddress_ = 0;
    pending_.clear();
    readsHeld_ = false;
    receivedText_ = ReceivedText();
    if (firstReplyTimeoutMs_ > 0)
        timers_.setTimer(kReceiveTimerId, firstReplyTimeoutMs_);
    startResolving(targetHost);
}

bool ServiceSession::takeEntry()
{
    // The refusal test needs the text in the control, so without a view it is skipped and the
    // entry is taken as it is.
    if (view() && refuseHostEntry(view()->controlText(hostControlId())))
        return false;
    takeHostEntry();
    return true;
}

bool ServiceSession::checkEntry(QString* targetHost)
{
    if (hostText().isEmpty()) {
        rejectEntry(data_.missingEntry);
        return false;
    }
    *targetHost = hostText();
    return true;
}

bool ServiceSession::checkRecordedEntry(QString*)
{
    return true;
}

void ServiceSession::rejectEntry(const QString& message, int code)
{
    if (view())
        view()->beep();
    showError(message, code);
}

void ServiceSession::startResolving(const QString& targetHost)
{
    const std::optional<quint32> dotted = HostLookup::parseDottedAddress(targetHost);
    // A dotted text whose value equals kAddressNone cannot be told from a failed parse, so it
    // takes the name lookup too.
    if (!dotted || *dotted == kAddressNone) {
        setStatusText(withTargetHost(data_.gettingHostByName));
        lookupId_ = lookup_.lookupByName(targetHost);
        // Id 0 means the lookup did not start and no finished signal will be accepted for it, so
        // the session has to end here.
        if (lookupId_ == 0) {
            showError(data_.lookupStartError, lastSocketsError());
            returnToIdle();
        }
        return;
    }
    // A dotted address takes the same road as a looked-up name, one event later.
    remoteAddress_ = *dotted;
    QMetaObject::invokeMethod(
        this,
        [this, serial = serial_] {
            // The serial rejects a step left from an earlier session; the state rejects one whose
            // session was stopped, since onStop() does not change the serial. The empty HostEntry
            // leaves remoteAddress_ as set above.
            if (serial == serial_ && state_ == State::Resolving)
                onHostResolved(0, HostEntry());
        },
        Qt::QueuedConnection);
}

void ServiceSession::onLookupFinished(std::uint64_t id, int error, const HostEntry& entry)
{
    if (id == 0 || id != lookupId_)
        return;
    // Cleared before going on, so that a later onStop() does not cancel a lookup that is already
    // over.
    lookupId_ = 0;
    onHostResolved(error, entry);
}

void ServiceSession::onHostResolved(int error, const HostEntry& entry)
{
    if (error != 0) {
        showError(data_.lookupError, error);
        returnToIdle();
        return;
    }
    if (!entry.addresses.isEmpty())
        remoteAddress_ = entry.addresses.first();
    if (remoteAddress_ == 0) {
        if (data_.addressZero.text)
            showError(data_.addressZero);
        else
            emit commandEndedQuietly(QuietEnd::NoAddress);
        returnToIdle();
        return;
    }
    const AsyncSocket::Type type = datagram_ ? AsyncSocket::Type::Datagram : AsyncSocket::Type::Stream;
    if (const int created = socket_.create(type); created != 0) {
        showError(data_.socketError, created);
        failConnecting();
        return;
    }
    if (const int bound = socket_.bind(); bound != 0) {
        showError(data_.bindError, bound);
        failConnecting();
        return;
    }
    setStatusText(withTargetHost(data_.connecting));
    state_ = State::Connecting;
    const int connected = socket_.connect(remoteAddress_, connectPort_);
    if (connected == 0) {
        QMetaObject::invokeMethod(
            this, [this, handle = socket_.handle()] { onConnected(handle, 0); }, Qt::QueuedConnection);
    } else if (connected == WSAEWOULDBLOCK) {
        socket_.asyncSelect(FD_CONNECT);
    } else {
        showError(ParseSocketsError(), lastSocketsError());
        failConnecting();
    }
}

void ServiceSession::onSocketEvent(qintptr handle, int event, int error)
{
    switch (event) {
    case FD_CONNECT:
        onConnected(handle, error);
        break;
    case FD_WRITE:
        onWritable(handle, error);
        break;
    case FD_READ:
    case FD_CLOSE:
        onData(handle, event, error);
        break;
    default:
        break;
    }
}

void ServiceSession::onConnected(qintptr handle, int error)
{
    // An event can still be queued when its socket has been closed or replaced; the handle shows
    // whether it belongs to the current one.
    if (!socket_.isValid() || handle != socket_.handle())
        return;
    if (error != 0) {
        showError(data_.connectError, error);
        timers_.killTimer(kReceiveTimerId);
        dropSocket();
        returnToIdle();
        return;
    }
    const QByteArray request = buildRequest();
    if (data_.headerWhenConnected)
        results().setText(headerLine());
    // With nothing to send, the session goes straight to waiting for the peer to speak.
    if (request.isEmpty()) {
        startWaiting();
        return;
    }
    // Must precede sendPending(), which moves on to waiting only from the Sending state.
    state_ = State::Sending;
    pending_ = request;
    sendPending();
}

void ServiceSession::onWritable(qintptr handle, int error)
{
    if (!socket_.isValid() || handle != socket_.handle() || error != 0)
        return;
    sendPending();
}

bool ServiceSession::sendBytes(const QByteArray& bytes)
{
    if (!connectionOpen())
        return false;
    if (datagram_) {
        if (socket_.send(bytes.constData(), bytes.size()) < 0 && lastSocketsError() != WSAEWOULDBLOCK) {
            showError(ParseSocketsError(), lastSocketsError());
            dropSocket();
            returnToIdle();
            return false;
        }
        return true;
    }
    pending_ += bytes;
    return sendPending();
}

bool ServiceSession::sendPending()
{
    // Returns true when everything is sent or the rest waits for FD_WRITE. False means the socket
    // is dropped and the session has ended, so callers must not go on with it.
    while (!pending_.isEmpty()) {
        const qint64 sent = socket_.send(pending_.constData(), pending_.size());
        if (sent < 0) {
            // The rest goes when the socket reports that it can take more.
            if (lastSocketsError() == WSAEWOULDBLOCK) {
                selectEvents();
                return true;
            }
            showError(data_.sendError, lastSocketsError());
            dropSocket();
            returnToIdle();
            return false;
        }
        // A short count is no failure: the rest is sent on.
        pending_.remove(0, sent);
    }
    // Only the initial request leads to startWaiting(). Bytes sent later, while waiting or
    // receiving, merely need the event selection refreshed, which also removes FD_WRITE.
    if (state_ == State::Sending)
        startWaiting();
    else
        selectEvents();
    return true;
}

void ServiceSession::startWaiting()
{
    // Set first because selectEvents() asks for reads only in this state or Receiving, and because
    // bytes sent from onConnectionOpen() would otherwise make sendPending() enter this method
    // again.
    state_ = State::Waiting;
    selectEvents();
    setStatusText(ServiceTexts::kWaitingForReply);
    onConnectionOpen();
}

void ServiceSession::selectEvents()
{
    // Computes the whole selection afresh from the state. While the request is still being sent,
    // only FD_WRITE is asked for; in Waiting with an empty queue and reads not held, it is FD_READ
    // and FD_CLOSE.
    int events = pending_.isEmpty() ? 0 : FD_WRITE;
    if (!readsHeld_ && (state_ == State::Waiting || state_ == State::Receiving))
        events |= FD_READ | FD_CLOSE;
    socket_.asyncSelect(events);
}

bool ServiceSession::connectionOpen() const
{
    return socket_.isValid() &&
           (state_ == State::Sending || state_ == State::Waiting || state_ == State::Receiving);
}

void ServiceSession::pauseReading()
{
    // The flag outlasts this call, so a pause made while a chunk is being handled survives the
    // selectEvents() at the end of readChunk(). FD_CLOSE is held back along with FD_READ.
    readsHeld_ = true;
    if (connectionOpen())
        selectEvents();
}

void ServiceSession::resumeReading()
{
    readsHeld_ = false;
    if (connectionOpen())
        selectEvents();
}

void ServiceSession::onData(qintptr handle, int event, int error)
{
    if (!socket_.isValid() || handle != socket_.handle())
        return;
    if (error != 0) {
        showError(data_.receiveError, error);
        timers_.killTimer(kReceiveTimerId);
        dropSocket();
        returnToIdle();
        return;
    }
    if (event == FD_READ)
        readChunk();
    else if (event == FD_CLOSE)
        closePath();
}

void ServiceSession::readChunk()
{
    // No second event may be handled while this chunk is; they are asked for again after it.
    socket_.asyncSelect(0);
    if (const QString status = receivingStatus(); !status.isEmpty())
        setStatusText(status);
    QByteArray buffer(datagram_ ? datagramBufferSize_ : data_.receiveBufferSize, '\0');
    bool cut = false;
    const qint64 received = socket_.recv(buffer.data(), buffer.size(), &cut);
    if (received > 0) {
        buffer.truncate(received);
        // A datagram is mostly far shorter than the buffer read into.
        if (datagram_)
            buffer.squeeze();
        state_ = State::Receiving;
        chunkCut_ = cut;
        receiveChunk(buffer);
        chunkCut_ = false;
        // What the tab did with the chunk may have ended the session.
        if (!connectionOpen())
            return;
        timers_.killTimer(kReceiveTimerId);
        if (data_.receiveTimer || everyChunkBounded_)
            timers_.setTimer(kReceiveTimerId, receiveTimeoutMs_);
        selectEvents();
        return;
    }
    // Nothing listens on the server's port: no reply will ever come.
    if (datagram_ && received < 0 && lastSocketsError() == WSAECONNREFUSED) {
        showError(data_.connectError, WSAECONNREFUSED);
        dropSocket();
        returnToIdle();
        return;
    }
    if (datagram_ && !data_.oneDatagramReply) {
        // Empty datagrams and other failed receives end nothing; the next event
        // comes with the next datagram, so a silent peer costs nothing.
        selectEvents();
        return;
    }
    if (received < 0) {
        if (lastSocketsError() == WSAEWOULDBLOCK) {
            selectEvents();
            return;
        }
        showError(ParseSocketsError(), lastSocketsError());
    }
    closePath();
}

void ServiceSession::closePath()
{
    timers_.killTimer(kReceiveTimerId);
    QByteArray rest;
    if (CloseTCP(socket_, rest, data_.receiveBufferSize) > 0)
        receiveChunk(rest);
    appendNotShownLine();
    connectingAgain_ = false;
    onServerClosed();
    if (!connectingAgain_)
        returnToIdle();
}

void ServiceSession::onTimer(int id)
{
    if (id != kReceiveTimerId)
        return;
    // Emitted before onStop(), which sets the state to Idle and would lose the difference between
    // the two cases.
    emit commandEndedQuietly(state_ == State::Receiving ? QuietEnd::ReceiveTimedOut
                                                        : QuietEnd::NoReplyInTime);
    onStop();
}

void ServiceSession::onStop()
{
    const bool wasActive = isBusy();
    if (socket_.isValid())
        socket_.asyncSelect(0);
    timers_.killTimer(kReceiveTimerId);
    // Said before the session ends: ending it runs the tab's own last steps,
    // whose texts come after the cancellation.
    if (!data_.statusHoldsResult)
        setStatusText(ServiceTexts::kCancelling);
    setActive(false);
    // Nothing here ever blocks, so there is no blocking call to cancel; a
    // cancelled lookup never reports.
    if (lookupId_ != 0) {
        lookup_.cancel(lookupId_);
        lookupId_ = 0;
    }
    appendNotShownLine();
    if (socket_.isValid() && socket_.close() != 0)
        showError(ParseSocketsError() + ServiceTexts::kCloseError.toString(), lastSocketsError());
    showReady();
    if (view() && !data_.statusHoldsResult)
        view()->setFocus(hostControlId());
    if (wasActive)
        emit commandFinished(!errorShown_);
}

void ServiceSession::onReset()
{
    if (isBusy())
        onStop();
}

bool ServiceSession::startCommandLine(const ToolArguments& args, QString*)
{
    if (!args.positionals().isEmpty())
        setHostText(args.positionals().first());
    onCommand();
    return true;
}

void ServiceSession::applyTimeoutOption(const ToolArguments& args, int defaultSeconds)
{
    setFirstReplyTimeout(args.number("timeout", defaultSeconds) * 1000);
}

QString ServiceSession::headerLine() const
{
    return QLatin1Char('[') + hostText() + QStringLiteral("]\r\n\r\n");
}

void ServiceSession::onReceived(const QByteArray& bytes)
{
    const QByteArray shown = bytes.left(std::max<qint64>(0, maxReplyBytes_ - shownBytes_));
    shownBytes_ += shown.size();
    QString text = convertReceived(shown);
    if (shown.size() < bytes.size()) {
        // The bound may cut a character: what is held of it shows as U+FFFD now,
        // before the line that tells what was left out.
        if (notShownBytes_ == 0)
            text += finishReceivedText();
        notShownBytes_ += bytes.size() - shown.size();
    }
    if (!text.isEmpty())
        showReceived(text);
}

void ServiceSession::receiveChunk(const QByteArray& bytes)
{
    receivedBytes_ += bytes.size();
    ++receivedChunks_;
    chunkBytes_ = bytes.size();
    onReceived(bytes);
    chunkBytes_ = 0;
}

void ServiceSession::showReceived(const QString& text)
{
    // A second piece shown of the same chunk brings no more bytes, nor its cut again.
    const bool cut = std::exchange(chunkCut_, false);
    QString shown = text;
    if (cut) {
        const QString& before = shown.isEmpty() ? results().text() : shown;
        const QString lineStart =
            before.isEmpty() || before.endsWith(u'\n') ? QString() : QStringLiteral("\r\n");
        shown += lineStart + QString::fromLatin1(ServiceTexts::kDatagramCut).arg(datagramBufferSize_) +
                 QStringLiteral("\r\n");
    }
    if (!shown.isEmpty())
        results().append(shown);
    QJsonObject fields{{QStringLiteral("text"), text},
                       {QStringLiteral("bytes"), std::exchange(chunkBytes_, 0)},
                       {QStringLiteral("address"), ResultFields::ipv4(remoteAddress_)},
                       {QStringLiteral("port"), connectPort_}};
    if (cut)
        fields.insert(QStringLiteral("cut"), true);
    reportChunk(std::move(fields));
}

QJsonObject ServiceSession::resultSummary() const
{
    return {{QStringLiteral("bytes_received"), receivedBytes_}, {QStringLiteral("chunks"), receivedChunks_}};
}

void ServiceSession::reportError(int code, const QString& text) const
{
    QJsonObject fields{{QStringLiteral("host"), hostText()}};
    // The server asked, where it is not the entry itself: a URL's host, a
    // finger server forwarded through, a whois server referred to.
    if (!targetHost_.isEmpty() && targetHost_ != hostText())
        fields.insert(QStringLiteral("server"), targetHost_);
    ResultFields::addError(fields, code, text);
    reportResult(QStringLiteral("error"), fields);
}

void ServiceSession::appendNotShownLine()
{
    // Resetting the count below makes a second call harmless, so both closePath() and onStop() can
    // call this.
    if (notShownBytes_ == 0)
        return;
    const QString lineStart = results().text().endsWith(u'\n') ? QString() : QStringLiteral("\r\n");
    results().append(lineStart + QString::fromLatin1(ServiceTexts::kNotShown).arg(notShownBytes_));
    notShownBytes_ = 0;
}

void ServiceSession::onServerClosed()
{
    results().append(finishReceivedText() + QString::fromLatin1(data_.endMarker));
}

QString ServiceSession::finishReceivedText()
{
    return receivedText_.finish();
}

QString ServiceSession::convertReceived(const QByteArray& bytes)
{
    return receivedText_.convert(bytes);
}

QString ServiceSession::withTargetHost(const NumberedText& text) const
{
    return text.toString().replace(QLatin1String("%s"), targetHost_);
}

void ServiceSession::setActive(bool active)
{
    // Taken before setBusy() changes the answer, so onSessionEnded() runs only when a running
    // session ends, not on a repeated setActive(false).
    const bool ended = !active && isBusy();
    if (!active)
        state_ = State::Idle;
    else if (state_ == State::Idle)
        state_ = State::Resolving;
    setBusy(active);
    emit animationRunning(active);
    if (ended) {
        // No timer of an ended session may stop the next one.
        timers_.killTimer(kReceiveTimerId);
        readsHeld_ = false;
        onSessionEnded();
    }
}

void ServiceSession::showError(const QString& text, int code, const QString& recordText)
{
    // The error text replaces the reply, and with it what the reply left out.
    notShownBytes_ = 0;
    presentError(text);
    errorShown_ = true;
    reportError(code, recordText.isEmpty() ? text : recordText);
}

void ServiceSession::showError(const NumberedText& format, int error)
{
    setLastSocketsError(error);
    QString text = format.toString();
    const QLatin1String mark("%s");
    const qsizetype errorAt = text.lastIndexOf(mark);
    if (errorAt < 0)
        return showError(text, error);
    text.replace(errorAt, mark.size(), ParseSocketsError());
    if (const qsizetype hostAt = text.lastIndexOf(mark, errorAt - 1); hostAt >= 0)
        text.replace(hostAt, mark.size(), targetHost_);
    showError(text, error);
}

void ServiceSession::showReady()
{
    if (data_.statusHoldsResult) {
        const NumberedText progress[] = {data_.gettingHostByName, data_.connecting,
                                         ServiceTexts::kWaitingForReply, data_.receiving};
        const bool showingProgress =
            std::any_of(std::begin(progress), std::end(progress), [this](const NumberedText& p) {
                return p.text && statusText() == QLatin1String(p.text);
            });
        // On a tab whose status line holds the result, only a progress text may be replaced by the
        // ready text; anything else is kept.
        if (!showingProgress)
            return;
    }
    setStatusText(ServiceTexts::kReady);
}

void ServiceSession::returnToIdle()
{
    setActive(false);
    showReady();
    // Emitted last, when the session is already idle, so a receiver can start the next command
    // directly from the signal.
    emit commandFinished(!errorShown_);
}

void ServiceSession::failConnecting()
{
    // The status line keeps the step that failed.
    setActive(false);
    dropSocket();
    emit commandFinished(false);
}

void ServiceSession::dropSocket()
{
    if (socket_.isValid())
        socket_.close();
}
