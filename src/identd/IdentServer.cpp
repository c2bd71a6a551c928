#include "identd/IdentServer.h"

#include "app/AppContext.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "identd/IdentTexts.h"
#include "support/SocketOptions.h"
#include "support/SocketsError.h"
#include "support/SupportLibrary.h"

#include <QDateTime>
#include <algorithm>
#include <sys/resource.h>
#include <sys/socket.h>

namespace {

// Accepts taken for one accept event, so that a burst of connections cannot
// keep the server from reading the requests that have come.
constexpr int kAcceptsPerEvent = 64;
// Descriptors the rest of the program keeps for itself.
constexpr rlim_t kReservedDescriptors = 64;
// After the process has run out of descriptors with no connection to give
// up, how long accepting rests, rather than failing again at once.
constexpr int kAcceptPauseMs = 200;

QString text(const char* source)
{
    return QString::fromLatin1(source);
}

IdentLogEvent errorEvent(int error)
{
    IdentLogEvent event;
    event.kind = IdentLogEvent::Kind::Error;
    event.errorCode = error;
    event.errorText = socketsErrorText(error);
    return event;
}

int readSetting(const AppContext& app, const char* key)
{
    return app.settings().readInt(SettingsCatalog::setting(IdentServer::kSection, key));
}

} // namespace

IdentServer::IdentServer(AppContext& app, QObject* parent) : QObject(parent), app_(app)
{
    clock_.start();
    timeout_.setSingleShot(true);
    acceptPause_.setSingleShot(true);
    connect(&listener_, &AsyncSocket::socketEvent, this, &IdentServer::onListenerEvent);
    connect(&timeout_, &QTimer::timeout, this, &IdentServer::closeExpired);
    connect(&acceptPause_, &QTimer::timeout, this, [this] {
        if (listener_.isValid())
            listener_.asyncSelect(FD_ACCEPT);
    });
}

IdentServer::~IdentServer() = default;

IdentServer::Limits IdentServer::defaultLimits()
{
    Limits limits;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        const rlim_t soft = files.rlim_cur == RLIM_INFINITY ? rlim_t(kMostConnections) + kReservedDescriptors
                                                            : files.rlim_cur;
        const rlim_t room = soft > 2 * kReservedDescriptors ? soft - kReservedDescriptors : soft / 2;
        limits.maxConnections = int(std::min<rlim_t>(rlim_t(kMostConnections), room));
    }
    return limits;
}

quint16 IdentServer::localPort() const
{
    quint16 port = 0;
    return isRunning() && listener_.localName(nullptr, &port) == 0 ? port : 0;
}

void IdentServer::start()
{
    if (isRunning())
        return;
    startFailure_.clear();
    if (readSetting(app_, "EnableIdent") == 0)
        return;
    if (const int error = listener_.create(AsyncSocket::Type::Stream)) {
        failStart(IdentTexts::kCreateFailed, error);
        return;
    }
    listener_.setOption(kWsSolSocket, kWsSoReuseAddr, 1);
    if (const int error = listener_.bind(0, app_.identPort)) {
        failStart(IdentTexts::kBindFailed, error);
        return;
    }
    // A backlog of a few would drop the connections of a burst, and each would
    // come back only after the client's one-second retransmission.
    int error = listener_.listen(SOMAXCONN);
    if (error == 0)
        error = listener_.asyncSelect(FD_ACCEPT);
    if (error != 0) {
        failStart(IdentTexts::kListenFailed, error);
        return;
    }
    emit runningChanged(true);
}

void IdentServer::failStart(const char* logText, int error)
{
    logError(logText, error);
    listener_.close();
    const QString port = QString::number(app_.identPort);
    if (error == WSAEACCES)
        startFailure_ = text(IdentTexts::kPortPrivileged).arg(port);
    else if (error == WSAEADDRINUSE)
        startFailure_ = text(IdentTexts::kPortInUse).arg(port);
    else
        startFailure_ = text(IdentTexts::kOtherStartFailure).arg(socketsErrorText(error));
}

void IdentServer::stop()
{
    // Switched off, it is not running because the user said so.
    startFailure_.clear();
    if (!isRunning())
        return;
    listener_.close();
    acceptPause_.stop();
    emit runningChanged(false);
}

void IdentServer::onListenerEvent(qintptr handle, int event, int error)
{
    if (handle != listener_.handle() || event != FD_ACCEPT || error != 0)
        return;
    for (int i = 0; i < kAcceptsPerEvent && isRunning(); ++i) {
        if (!acceptOne())
            break;
    }
}

bool IdentServer::acceptOne()
{
    auto socket = std::make_unique<AsyncSocket>();
    const int error = listener_.accept(*socket);
    if (error == WSAEWOULDBLOCK)
        return false;
    if (error != 0) {
        onAcceptFailed(error);
        return false;
    }
    if (socket->asyncSelect(FD_READ | FD_CLOSE) != 0) {
        logError(IdentTexts::kSelectFailed, lastSocketsError());
        return true;
    }
    const qintptr handle = socket->handle();
    connect(socket.get(), &AsyncSocket::socketEvent, this, &IdentServer::onClientEvent);
    connections_.push_back({std::move(socket), {}, clock_.elapsed()});
    byHandle_.insert(handle, std::prev(connections_.end()));
    if (int(connections_.size()) > limits_.maxConnections)
        makeRoom();
    armTimeout();
    return true;
}

void IdentServer::onAcceptFailed(int error)
{
    logError(IdentTexts::kAcceptFailed, error);
    switch (error) {
    case WSAENOTSOCK:
    case WSAEBADF:
    case WSAEINVAL:
    case WSAEOPNOTSUPP:
        // The listening socket itself is broken: the server is down until it
        // is switched on again.
        logError(IdentTexts::kServerDown, error);
        stop();
        break;
    case WSAEMFILE:
    case WSAENOBUFS:
        if (!connections_.empty()) {
            makeRoom();
        } else {
            listener_.asyncSelect(0);
            acceptPause_.start(kAcceptPauseMs);
        }
        break;
    default:
        break; // that one connection is gone; the next is accepted as usual
    }
}

void IdentServer::onClientEvent(qintptr handle, int event, int error)
{
    const auto found = byHandle_.constFind(handle);
    if (found == byHandle_.constEnd() || error != 0)
        return;
    const ConnectionList::iterator connection = *found;
    if (event == FD_READ) {
        receive(connection);
        return;
    }
    // A client that ends its half of the connection after a request without
    // its line end still gets an answer.
    if (!connection->received.isEmpty())
        answer(connection, IdentProtocol::parseRequest(connection->received, true));
    else
        closeConnection(connection);
}

// The oldest connection whose request has not all come makes room: a crowd
// of silent clients can delay a real one by no more than their own arrival.
// A burst is accepted before its requests are read, so the oldest one's
// request may be waiting in its socket: read, it is answered, not dropped.
void IdentServer::makeRoom()
{
    const ConnectionList::iterator oldest = connections_.begin();
    if (!receive(oldest))
        closeConnection(oldest);
}

bool IdentServer::receive(ConnectionList::iterator connection)
{
    // Never more than the longest line and its CR LF: what follows is not read.
    char buffer[IdentProtocol::kMaxRequestBytes + 2];
    const qint64 room = qint64(sizeof buffer) - connection->received.size();
    const qint64 received = connection->socket->recv(buffer, room);
    if (received < 0) {
        if (lastSocketsError() != WSAEWOULDBLOCK)
            logError(IdentTexts::kReceiveFailed, lastSocketsError());
        return false;
    }
    connection->received.append(buffer, received);
    const IdentProtocol::Request request = IdentProtocol::parseRequest(connection->received, received == 0);
    if (request.state == IdentProtocol::Request::State::Incomplete)
        return false;
    answer(connection, request);
    return true;
}

void IdentServer::answer(ConnectionList::iterator connection, const IdentProtocol::Request& request)
{
    const QByteArray reply = IdentProtocol::reply(
        request, readSetting(app_, "IdentResponseType"),
        app_.settings().readText(text(kSection), QStringLiteral("IDENTUserName"), QStringLiteral("user")));
    const bool wellFormed = request.state == IdentProtocol::Request::State::WellFormed;
    ++(wellFormed ? counts_.answered : counts_.refused);
    if (readSetting(app_, "EnableIdentLogging") != 0) {
        IdentLogEvent event;
        quint32 peer = 0;
        if (connection->socket->peerName(&peer, &event.peerPort) == 0)
            event.peerAddress = peer;
        event.wellFormed = wellFormed;
        event.serverPort = request.serverPort;
        event.clientPort = request.clientPort;
        event.request = wellFormed
                            ? QString::fromLatin1(request.portPair)
                            : IdentProtocol::escaped(connection->received, IdentProtocol::kMaxLoggedBytes);
        event.reply = reply.chopped(2);
        log(IdentProtocol::logLine(QDateTime::currentDateTime(), event.peerAddress, reply, request,
                                   connection->received),
            event);
    }
    if (connection->socket->send(reply.constData(), reply.size()) < reply.size())
        logError(IdentTexts::kSendFailed, lastSocketsError());
    closeConnection(connection);
}

void IdentServer::closeConnection(ConnectionList::iterator connection)
{
    // Bytes left unread would make the close a reset, which can overtake the
    // reply on its way to the client: take what has come first.
    byHandle_.remove(connection->socket->handle());
    QByteArray unread;
    CloseTCP(*connection->socket, unread, 8192);
    connections_.erase(connection);
}

void IdentServer::closeExpired()
{
    const qint64 now = clock_.elapsed();
    while (!connections_.empty() && now - connections_.front().acceptedAtMs >= limits_.requestTimeoutMs)
        closeConnection(connections_.begin());
    armTimeout();
}

void IdentServer::armTimeout()
{
    if (connections_.empty()) {
        timeout_.stop();
        return;
    }
    if (timeout_.isActive())
        return;
    const qint64 due = connections_.front().acceptedAtMs + limits_.requestTimeoutMs - clock_.elapsed();
    timeout_.start(int(qMax<qint64>(due, 0)));
}

void IdentServer::logError(const char* logText, int error)
{
    ++counts_.errors;
    log(text(logText).arg(socketsErrorText(error)), errorEvent(error));
}

void IdentServer::log(const QString& logText, const IdentLogEvent& event)
{
    const QString path = app_.dataFilePath(text(kLogFile));
    app_.writeReporter.note(path, LogToFile(path, logText));
    emit logged(logText, event);
}
