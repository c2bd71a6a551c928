#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

// The opt-in parallel range scan: one ICMP socket (raw, or an unprivileged
// datagram socket) with many requests in flight, each with its own sequence,
// paced to a rate. Answers are matched by sequence and address as the
// sequential scan matches them; one timer serves a heap of deadlines; a
// request that timed out is sent again before any new address. Results come
// out in address order from a sliding window, which holds state only for the
// addresses between the lowest unreported one and the newest one sent.
class ParallelScan : public QObject {
    Q_OBJECT
public:
    enum class Path { EchoService, RawSocket };
    struct Options {
        int timeout = 2000;
        int retries = 2;
        int ttl = 64;
        int dataLength = 24; // data bytes of each request
        bool dontFragment = false;
        bool ignoreGateway = true;
        int rate = 1000;              // requests per second
        int maxOutstanding = 1000;    // requests in flight at most
        std::uint16_t identifier = 0; // of the raw path's requests
    };

    // Requests in flight at most to a range on the local link: each holds an
    // entry of the kernel's neighbour table until it is answered or given up,
    // and the table holds 1024 by default (gc_thresh3).
    static constexpr int kMaxOnLinkOutstanding = 1000;

    // True when the routing table `procNetRoute` (the text of /proc/net/route,
    // read from the calling thread's network namespace)
    // reaches `address` (host byte order) without a gateway.
    static bool isOnLink(QByteArrayView procNetRoute, std::uint32_t address);

    explicit ParallelScan(QObject* parent = nullptr);
    ~ParallelScan() override;

    // Starts a scan of first..last with the request data from `payload`. A
    // range whose first or last address is on the local link keeps to
    // kMaxOnLinkOutstanding.
    // Returns 0 or the sockets error of the socket that could not be opened.
    int start(Path path, std::uint32_t first, std::uint32_t last, const Options& options,
              const QByteArray& payload);
    // Ends the scan at once: the answered addresses not yet reported are
    // reported, in order; then nothing more comes.
    void stop();
    bool isRunning() const { return fd_ >= 0; }
    // Addresses sent to so far.
    qint64 pingedCount() const { return pinged_; }

signals:
    // Each address of the range in order, with the address that answered for
    // it, or nullopt when none did, and the answer's round trip up to its read.
    void addressDone(std::uint32_t pinged, std::optional<std::uint32_t> answeredBy, std::int64_t roundTripUs);
    // A request to `pinged` could not go out; the attempt counts as unanswered.
    void sendFailed(std::uint32_t pinged, int error);
    // Every address is reported.
    void finished();

private:
    struct Slot {
        int attempts = 0;
        bool done = false;
        std::optional<std::uint32_t> answer;
        std::int64_t roundTripUs = 0;
    };
    struct Flight {
        std::uint32_t address = 0;
        qint64 deadline = 0;
        qint64 sentNs = 0; // on clock_
    };

    int openSocket(const Options& options);
    void closeSocket();
    void pump();
    bool sendOne(std::uint32_t address);
    void onReadable();
    void readRaw();
    void readDatagrams();
    void readErrorQueue();
    // `flight` got `answer`: its slot is done, and the flight is over.
    void answered(std::unordered_map<std::uint16_t, Flight>::iterator flight, std::uint32_t answeredBy);
    void onDeadline();
    void armDeadline();
    void attemptFailed(std::uint32_t address);
    void flush();

    Path path_ = Path::RawSocket;
    Options options_;
    QByteArray payload_;
    int fd_ = -1;
    std::uint16_t localPort_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer sendTimer_;
    QTimer deadlineTimer_;
    QElapsedTimer clock_;
    double tokens_ = 0;
    qint64 lastRefill_ = 0;

    std::uint64_t next_ = 0; // the next new address
    std::uint64_t last_ = 0;
    qint64 pinged_ = 0;
    std::uint16_t sequence_ = 0;
    std::map<std::uint64_t, Slot> window_;
    std::unordered_map<std::uint16_t, Flight> inFlight_;
    std::deque<std::uint32_t> retries_;
    using Deadline = std::pair<qint64, std::uint16_t>;
    std::priority_queue<Deadline, std::vector<Deadline>, std::greater<>> deadlines_;
};
