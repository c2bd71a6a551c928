#pragma once

#include "support/AsyncSocket.h"
#include "support/DnsReply.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// One question to one name server, or one zone transfer from it.
struct DnsRequest {
    quint32 server = 0; // IPv4, host byte order
    quint16 port = 53;
    QString name;
    int type = 1;
    bool recursion = true;
    bool tcp = false; // ask over a stream from the start
    int timeoutMs = 5000;
    int tries = 2; // 1 + retries
};

// Why an exchange ended without an answer.
struct DnsFailure {
    enum class Kind {
        TimedOut,         // no usable reply in `tries` waits of the time-out
        Network,          // a socket call failed; `detail` is its error text
        ConnectionClosed, // the server closed the stream before its reply was whole
        Malformed,        // a stream carried bytes that are no reply to us
        TransferRefused,  // the first message of a zone transfer had `rcode`
        ListingFull,      // the receiver stopped a transfer at the most it keeps, `detail`
    };
    Kind kind;
    QString detail;
    int rcode = 0;
    int socketsError = 0; // the sockets error behind a Network or ConnectionClosed failure, if any
};

// The datagrams that were no reply to the question, dropped while the wait
// went on: how many for each reason, and where the first came from.
struct DnsIgnored {
    enum class Why { OtherSender, Malformed, NotOurs, NotReply };
    static constexpr int kWhyCount = 4;
    qint64 counts[kWhyCount] = {};
    quint32 from = 0;
    quint16 port = 0;
    QString detail; // of the first: the parser's complaint or what the header said
    qint64 total() const { return counts[0] + counts[1] + counts[2] + counts[3]; }
    qint64 count(Why why) const { return counts[int(why)]; }
};

// Runs one exchange on the event loop: a datagram (resent on each time-out,
// and repeated over a stream when the reply comes truncated) or a stream
// connection; nothing here waits. A zone transfer streams its records as each
// message arrives. After abort() nothing more is reported. Datagrams that are
// no reply are only counted, and a burst of them is read a bounded number at a
// time, so that a flood can neither fill memory nor hold off the time-out.
class DnsExchange : public QObject {
    Q_OBJECT
public:
    explicit DnsExchange(QObject* parent = nullptr);

    // Start the exchange. Returns "" or why it could not start (then nothing
    // is reported).
    QString query(const DnsRequest& request);
    QString transferZone(const DnsRequest& request);
    void abort();
    bool isRunning() const { return running_; }
    // What the running (or last) exchange dropped.
    const DnsIgnored& ignored() const { return ignored_; }

    // Datagrams taken per read event before the event loop runs again.
    static constexpr int kDatagramsPerEvent = 64;

signals:
    void answered(const DnsReply& reply, qint64 roundTripUs, bool overStream);
    // A datagram reply with TC set: the question goes again over a stream.
    void truncated();
    // Records of one zone transfer message, in the server's order. A receiver
    // may abort() here; the transfer then ends without transferEnded().
    void zoneRecords(const QList<DnsRecord>& records);
    void transferEnded(qint64 recordCount);
    void failed(const DnsFailure& failure);

private:
    QString start(const DnsRequest& request, bool transfer);
    void sendTry();
    void onSocketEvent(qintptr handle, int event, int error);
    void readDatagrams();
    void readStream(bool drain);
    void onMessage(const QByteArray& message);
    void ignore(DnsIgnored::Why why, quint32 from, quint16 port, const QString& detail = {});
    void onTimeout();
    void failNetwork(int socketsError);
    void fail(DnsFailure::Kind kind, const QString& detail = {}, int rcode = 0, int socketsError = 0);

    AsyncSocket socket_;
    QTimer timer_;
    QElapsedTimer clock_;
    DnsRequest request_;
    QByteArray query_;
    QByteArray stream_;
    DnsIgnored ignored_;
    quint16 id_ = 0;
    int tryNumber_ = 0;
    bool running_ = false;
    bool transfer_ = false;
    qint64 transferRecords_ = 0; // an endless transfer on the command line runs for hours
    int soaSeen_ = 0;
};
