#pragma once

#include "icmp/EchoReply.h"

#include <QByteArrayView>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>

class MillisecondClock;
class QSocketNotifier;

// Options of one request through the echo service.
struct EchoOptions {
    int ttl = 64;
    int typeOfService = 0;
    bool dontFragment = false;
};

// The echo service: one request at a time on an unprivileged ICMP datagram
// socket, answered on the event loop. Errors that routers send back (time
// exceeded, unreachable, ...) are read from the socket's error queue and
// reported with the status codes of EchoStatus.
class EchoService : public QObject {
    Q_OBJECT
public:
    explicit EchoService(MillisecondClock& clock, QObject* parent = nullptr);
    ~EchoService() override;

    // True when such a socket can be opened here, that is, when
    // net.ipv4.ping_group_range admits the user's group.
    static bool available();

    // Opens the socket, closing an earlier one. Returns 0 or the sockets error.
    int open();
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // Sends one echo request with `data` to `destination` (IPv4, host byte
    // order) and reports it with finished(), at the latest after `timeoutMs`.
    // A request that cannot go out is reported too, unanswered, with the status
    // of the local error. False, and no report, when no socket is open.
    bool sendEcho(std::uint32_t destination, QByteArrayView data, const EchoOptions& options, int timeoutMs);
    bool isPending() const { return waitTimer_.isActive(); }
    // Drops the pending request without a report.
    void cancel();

signals:
    void finished(const EchoReply& reply);

private:
    bool applyOptions(const EchoOptions& options);
    void finish(const EchoReply& reply);
    void onReadable();
    bool readErrorQueue();
    bool readReplies();
    void onTimeout();

    MillisecondClock& clock_;
    int fd_ = -1;
    std::uint16_t localPort_ = 0;
    std::uint16_t sequence_ = 0;
    std::uint32_t destination_ = 0; // of the pending request
    std::uint32_t sendTime_ = 0;
    std::int64_t sendTimeUs_ = 0;
    EchoReply unansweredReply_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer waitTimer_;
};
