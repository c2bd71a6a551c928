#pragma once

#include "icmp/ReceiveTime.h"
#include "icmp/ReceivedDatagram.h"
#include "icmp/TtlSocketOption.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>

class AsyncSocket;
class MillisecondClock;

// The raw-socket echo path: one raw ICMP socket (needs CAP_NET_RAW), echo
// requests sent on it, and waits for one datagram at a time on the event loop.
// The socket never delivers echo requests, so the host's own outgoing
// requests (on loopback all of them) are not taken for answers.
class RawEchoSocket : public QObject {
    Q_OBJECT
public:
    explicit RawEchoSocket(MillisecondClock& clock, QObject* parent = nullptr);
    ~RawEchoSocket() override;

    // Opens the socket, closing an earlier one. Returns 0 or the sockets error
    // (WSAEACCES without the capability).
    int open();
    bool isOpen() const;
    // True when this process may open a raw ICMP socket now.
    static bool available();

    // The TTL option number for this command; setTtl() uses it until changed.
    void chooseTtlOption(int ttlOption, const QString& socketsDescription);
    TtlSocketOption ttlOption() const { return ttlOption_; }
    // 0 or the sockets error.
    int setTtl(int ttl);
    // Sets Don't Fragment on the requests; a socket starts without it.
    int setDontFragment();

    // Builds an echo request with the clock value of now and `dataLength`
    // data bytes (see EchoRequest::timedData for `base`) and sends it to
    // `destination` (IPv4, host byte order). Returns the bytes sent, or -1
    // with the last sockets error set.
    qint64 sendEcho(std::uint16_t identifier, std::uint16_t sequence, int dataLength,
                    std::uint32_t destination, QByteArrayView base = {});
    // Clock value carried by the last request sent.
    std::uint32_t lastSendTime() const { return lastSendTime_; }
    // Message length of the last request built, sent or not.
    int lastRequestLength() const { return lastRequestLength_; }
    // Microseconds from the send of the last request to the arrival of
    // `received`: for an answer that quotes no send time (time exceeded...).
    std::int64_t microsecondsSinceLastSend(const ReceiveTime& received) const;
    // Microseconds from the send of the request that echo reply `reply`
    // answers (found by the send time it carries among the last requests) to
    // its arrival; an older request's is known only to the millisecond.
    std::int64_t roundTripMicroseconds(const ReceivedDatagram& reply, const ReceiveTime& received) const;

    // Waits up to `timeoutMs` for one datagram: reports it with
    // datagramReceived(), a failed read with receiveFailed(), or waitTimedOut().
    // Exactly one of them follows each wait unless it is cancelled; without a
    // socket the wait times out at once.
    void wait(int timeoutMs);
    // After a reported datagram that answers nothing of the tool's (the
    // socket sees all ICMP of the host), waits on for what was left of the
    // wait, so that other traffic neither ends nor stretches it. True while
    // the datagrams passed over in this wait are few enough to be shown: a
    // flood of other ICMP must not fill the results pane.
    bool waitOn();
    void cancelWait();
    bool isWaiting() const;

    // Closes the socket, shutting it down first when the command was cut
    // short. Returns 0 or the sockets error; the socket is gone either way.
    int close(bool cutShort = false);

signals:
    // `received` tells when the datagram arrived and when it was taken.
    void datagramReceived(const ReceivedDatagram& datagram, const ReceiveTime& received);
    void receiveFailed(int error);
    void waitTimedOut();

private:
    void arm(int timeoutMs);
    void onSocketEvent(qintptr handle, int event, int error);
    void onTimeout();

    MillisecondClock& clock_;
    AsyncSocket* socket_;
    QTimer waitTimer_;
    TtlSocketOption ttlOption_;
    int leftOfWaitMs_ = 0; // when the last datagram came
    int passedOverInWait_ = 0;
    std::uint32_t lastSendTime_ = 0;
    std::int64_t lastSendUs_ = 0;
    int lastRequestLength_ = 0;
    // The microsecond clock value of the last requests' sends, by the
    // millisecond clock value they carry; the newest at nextSend_ - 1.
    struct Send {
        std::uint32_t sendTime = 0;
        std::int64_t sendUs = 0;
    };
    std::array<Send, 16> recentSends_{};
    std::size_t nextSend_ = 0;
};
