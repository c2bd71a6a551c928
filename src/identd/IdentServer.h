#pragma once

#include "identd/IdentLogEvent.h"
#include "identd/IdentProtocol.h"
#include "support/AsyncSocket.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <list>
#include <memory>

class AppContext;

// The IDENT server (RFC 1413): listens on one TCP port and answers each
// well-formed request with the response configured in "ServersSetup", read
// at each request. Every step is one socket or timer event; nothing waits.
//
// A client gets one answer and is closed. So that silent or slow clients can
// never hold the server, a connection that has not completed its request
// within the time-out is closed, and at the connection cap the oldest one
// whose request has not all come is closed to make room for a new one.
class IdentServer : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int requestTimeoutMs = 30000;
        // Kept below the process's open-file limit (see defaultLimits()).
        int maxConnections = 1024;
    };
    // However many descriptors the process may hold, the connections kept at
    // once (each is a socket and a little memory).
    static constexpr int kMostConnections = 16384;
    static constexpr const char* kSection = "ServersSetup";
    static constexpr const char* kLogFile = "identreq.log";

    // Listens on `app.identPort` when started.
    explicit IdentServer(AppContext& app, QObject* parent = nullptr);
    ~IdentServer() override;

    // Reads "EnableIdent" as the running flag and, when it is set, listens.
    // A failure is logged and leaves the server stopped; startFailure() then
    // tells why in one line. Starting a listening server changes nothing.
    void start();
    // Closes the listening socket and forgets a failed start; connections
    // already open still get their answer.
    void stop();

    bool isRunning() const { return listener_.isValid(); }
    // The port listened on (useful when started on port 0).
    quint16 localPort() const;
    // Why the last start failed, with the fix; empty when it did not fail.
    const QString& startFailure() const { return startFailure_; }
    int connectionCount() const { return int(connections_.size()); }

    // What the server has done since it was made.
    struct Counts {
        int answered = 0; // well-formed requests
        int refused = 0;  // malformed ones, answered with INVALID-PORT
        int errors = 0;   // errors logged
    };
    const Counts& counts() const { return counts_; }

    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }
    // The cap that leaves room below this process's open-file limit, at most
    // kMostConnections.
    static Limits defaultLimits();

signals:
    // A text appended to "identreq.log": a request's line or an error text,
    // and what it tells.
    void logged(const QString& text, const IdentLogEvent& event);
    void runningChanged(bool running);

private:
    struct Connection {
        std::unique_ptr<AsyncSocket> socket;
        QByteArray received;
        qint64 acceptedAtMs = 0;
    };
    using ConnectionList = std::list<Connection>;

    void failStart(const char* text, int error);
    void onListenerEvent(qintptr handle, int event, int error);
    void acceptPending();
    // False when accepting must stop for this event.
    bool acceptOne();
    void onAcceptFailed(int error);
    void onClientEvent(qintptr handle, int event, int error);
    // True when the request is complete and the connection answered and gone.
    bool receive(ConnectionList::iterator connection);
    void makeRoom();
    void answer(ConnectionList::iterator connection, const IdentProtocol::Request& request);
    void closeConnection(ConnectionList::iterator connection);
    void closeExpired();
    void armTimeout();
    void logError(const char* text, int error);
    void log(const QString& text, const IdentLogEvent& event);

    AppContext& app_;
    Limits limits_ = defaultLimits();
    AsyncSocket listener_;
    ConnectionList connections_; // oldest first, so also in the order of their deadlines
    QHash<qintptr, ConnectionList::iterator> byHandle_;
    QElapsedTimer clock_;
    QTimer timeout_;
    QTimer acceptPause_;
    QString startFailure_;
    Counts counts_;
};
