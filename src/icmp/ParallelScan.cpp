#include "icmp/ParallelScan.h"

#include "icmp/EchoRequest.h"
#include "icmp/ReceivedDatagram.h"
#include "icmp/ScanClassifier.h"
#include "support/SocketsError.h"

#include <QFile>
#include <QList>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// ICMP_FILTER of <linux/icmp.h>: the raw socket drops echo requests, the
// host's own among them.
constexpr int kIcmpFilterOption = 1;
// Bit n of the filter mask drops ICMP type n, and type 8 is the echo request.
constexpr std::uint32_t kDropEchoRequests = 1u << 8;
constexpr int kBufferSize = 4096;
// Reads per readiness report, so that a flood of answers cannot hold the loop.
constexpr int kMaxReadsPerWakeup = 256;
// How often pump runs while there is something to send; the rate itself comes from the tokens, not
// from this interval.
constexpr int kSendTickMs = 1;

bool setIntOption(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

} // namespace

// Finds the route with the longest matching prefix, as the kernel does, and tells whether it has
// no gateway. Without a matching route the answer is false.
bool ParallelScan::isOnLink(QByteArrayView procNetRoute, std::uint32_t address)
{
    // Columns: interface, destination, gateway, flags, ..., mask (the 8th), in
    // hexadecimal of the address in network byte order read as a little-endian number.
    const std::uint32_t wire = htonl(address);
    // Below zero, so that a default route, whose prefix length is 0, can still be the best match.
    int bestPrefix = -1;
    bool bestOnLink = false;
    for (const QByteArray& line : procNetRoute.toByteArray().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8)
            continue;
        bool ok[3] = {};
        const std::uint32_t destination = fields[1].toUInt(&ok[0], 16);
        const std::uint32_t gateway = fields[2].toUInt(&ok[1], 16);
        const std::uint32_t mask = fields[7].toUInt(&ok[2], 16);
        // The table's heading line drops out here, since its words are not hexadecimal numbers.
        if (!ok[0] || !ok[1] || !ok[2] || (wire & mask) != destination)
            continue;
        // Counting the set bits gives the prefix length whatever the byte order: 00FFFFFF gives
        // 24.
        const int prefix = __builtin_popcount(mask);
        if (prefix > bestPrefix) {
            bestPrefix = prefix;
            bestOnLink = gateway == 0;
        }
    }
    return bestOnLink;
}

ParallelScan::ParallelScan(QObject* parent) : QObject(parent)
{
    sendTimer_.setTimerType(Qt::PreciseTimer);
    connect(&sendTimer_, &QTimer::timeout, this, &ParallelScan::pump);
    deadlineTimer_.setSingleShot(true);
    deadlineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&deadlineTimer_, &QTimer::timeout, this, &ParallelScan::onDeadline);
}

ParallelScan::~ParallelScan()
{
    closeSocket();
}

// Ends a running scan without reporting its results, then starts a new one. Returns 0 or the
// sockets error. Listeners must be connected beforehand, because the pump() call at the end can
// already emit signals.
int ParallelScan::start(Path path, std::uint32_t first, std::uint32_t last, const Options& options,
                        const QByteArray& payload)
{
    closeSocket();
    path_ = path;
    options_ = options;
    options_.rate = std::max(options_.rate, 1);
    // The upper limit stays well below the 65536 sequence numbers, so sendOne finds a free one.
    options_.maxOutstanding = std::clamp(options_.maxOutstanding, 1, 30000);
    QFile routes(QStringLiteral("/proc/thread-self/net/route"));
    if (routes.open(QIODevice::ReadOnly)) {
        const QByteArray table = routes.readAll();
        // Only the two ends of the range are looked up. When the table cannot be opened, the limit
        // set above stands.
        if (isOnLink(table, first) || isOnLink(table, last))
            options_.maxOutstanding = std::min(options_.maxOutstanding, kMaxOnLinkOutstanding);
    }
    payload_ = payload;
    if (const int error = openSocket(options_); error != 0)
        return error;
    // sequence_ is not reset with the rest, so a late answer to the previous scan does not carry
    // one of the first numbers of this one.
    next_ = first;
    last_ = last;
    pinged_ = 0;
    window_.clear();
    inFlight_.clear();
    retries_.clear();
    deadlines_ = {};
    clock_.start();
    lastRefill_ = 0;
    // One token at the start lets the first address go out at once.
    tokens_ = 1;
    sendTimer_.start(kSendTickMs);
    pump();
    return 0;
}

int ParallelScan::openSocket(const Options& options)
{
    const bool raw = path_ == Path::RawSocket;
    const int fd =
        ::socket(AF_INET, (raw ? SOCK_RAW : SOCK_DGRAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        const int error = socketsErrorFromErrno(errno);
        setLastSocketsError(error);
        return error;
    }
    // Address and port zero leave the choice to the kernel. For an ICMP datagram socket the port
    // is the echo identifier, which getsockname reads back.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    socklen_t length = sizeof local;
    const std::uint32_t filter = kDropEchoRequests;
    // The calls are chained with &&, so after a failure no later one runs and errno still belongs
    // to the one that failed.
    bool ok = setIntOption(fd, IPPROTO_IP, IP_TTL, options.ttl) &&
              setIntOption(fd, IPPROTO_IP, IP_MTU_DISCOVER,
                           options.dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT);
    if (raw)
        ok = ok && ::setsockopt(fd, SOL_RAW, kIcmpFilterOption, &filter, sizeof filter) == 0;
    else
        ok = ok && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
             setIntOption(fd, IPPROTO_IP, IP_RECVERR, 1) &&
             ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    if (!ok) {
        // Read before close, which may change errno.
        const int error = socketsErrorFromErrno(errno);
        ::close(fd);
        setLastSocketsError(error);
        return error;
    }
    fd_ = fd;
    localPort_ = ntohs(local.sin_port);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ParallelScan::onReadable);
    return 0;
}

void ParallelScan::closeSocket()
{
    sendTimer_.stop();
    deadlineTimer_.stop();
    notifier_.reset(); // before its descriptor goes
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void ParallelScan::stop()
{
    if (!isRunning())
        return;
    closeSocket();
    std::map<std::uint64_t, Slot> window;
    window.swap(window_);
    inFlight_.clear();
    retries_.clear();
    for (const auto& [address, slot] : window) {
        if (slot.answer)
            emit addressDone(std::uint32_t(address), slot.answer, slot.roundTripUs);
    }
}

void ParallelScan::pump()
{
    if (!isRunning())
        return;
    // An unread error makes the next send fail once: take it first.
    if (path_ == Path::EchoService)
        readErrorQueue();
    // At a rate of 500, a tick 1 ms after the last adds half a token, and the store is capped at
    // 5. At a rate of 50 the cap is 1, so one new address goes out every 20 ms.
    const qint64 now = clock_.elapsed();
    // A burst of at most a hundredth of a second's worth after a pause.
    tokens_ = std::min(tokens_ + double(now - lastRefill_) * options_.rate / 1000.0,
                       std::max(1.0, options_.rate / 100.0));
    lastRefill_ = now;
    // The rate paces new addresses; a retry goes out as soon as a request
    // slot is free, so that the scan takes about (Retries + 1) x Timeout + N / rate.
    while (isRunning() && int(inFlight_.size()) < options_.maxOutstanding) {
        std::uint32_t address = 0;
        const bool retry = !retries_.empty();
        if (retry) {
            address = retries_.front();
            retries_.pop_front();
        } else if (next_ <= last_ && tokens_ >= 1) {
            address = std::uint32_t(next_++);
            // Creates the slot before the send, so that flush neither reports a higher address
            // first nor takes the scan for finished.
            window_[address];
            ++pinged_;
            tokens_ -= 1;
        } else {
            break;
        }
        if (!sendOne(address)) {
            // The socket's queue is full: the same request waits for the next tick.
            retries_.push_front(address);
            // A new address has paid its token by now and comes back as a retry, which costs none.
            // Its attempt has not been counted.
            break;
        }
    }
    // Nothing is left to send for now; attemptFailed starts the timer again when a retry comes up.
    if (isRunning() && retries_.empty() && next_ > last_)
        sendTimer_.stop();
}

bool ParallelScan::sendOne(std::uint32_t address)
{
    std::uint16_t sequence = ++sequence_;
    while (inFlight_.count(sequence) != 0)
        sequence = ++sequence_;
    const std::uint16_t identifier = path_ == Path::RawSocket ? options_.identifier : 0;
    const QByteArray message =
        EchoRequest{identifier, sequence,
                    EchoRequest::timedData(std::uint32_t(clock_.elapsed()), options_.dataLength, payload_)}
            .toBytes();
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = htonl(address);
    const auto send = [&] {
        return ::sendto(fd_, message.constData(), size_t(message.size()), 0,
                        reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    };
    ssize_t sent = send();
    // An error message that came in since the queue was last read fails this
    // send once with its error: read it, and send again.
    if (sent < 0 && path_ == Path::EchoService && errno != EAGAIN && errno != ENOBUFS) {
        readErrorQueue();
        if (!isRunning())
            return true;
        sent = send();
    }
    if (sent < 0 && (errno == EAGAIN || errno == ENOBUFS))
        return false;
    ++window_[address].attempts;
    if (sent < 0) {
        emit sendFailed(address, socketsErrorFromErrno(errno));
        attemptFailed(address);
        return true;
    }
    const qint64 deadline = clock_.elapsed() + options_.timeout;
    inFlight_[sequence] = Flight{address, deadline, clock_.nsecsElapsed()};
    deadlines_.push({deadline, sequence});
    armDeadline();
    return true;
}

void ParallelScan::onReadable()
{
    if (path_ == Path::RawSocket) {
        readRaw();
    } else {
        // Errors are taken first, since a pending one would make a receive call fail.
        readErrorQueue();
        readDatagrams();
    }
}

void ParallelScan::readRaw()
{
    QByteArray buffer(kBufferSize, '\0');
    for (int i = 0; i < kMaxReadsPerWakeup && isRunning(); ++i) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t received = ::recvfrom(fd_, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&from), &length);
        if (received < 0)
            return;
        const ReceivedDatagram datagram =
            ReceivedDatagram::parse(QByteArrayView(buffer).first(received), ntohl(from.sin_addr.s_addr));
        const std::uint16_t sequence = datagram.kind == ReceivedDatagram::Kind::EchoReply ? datagram.sequence
                                       : datagram.quoted ? datagram.quoted->sequence
                                                         : 0;
        const auto flight = inFlight_.find(sequence);
        if (flight == inFlight_.end())
            continue;
        const std::uint32_t pinged = flight->second.address;
        switch (ScanClassifier::classify(datagram, options_.identifier, sequence, pinged,
                                         options_.ignoreGateway)) {
        case ScanClassifier::Verdict::Responded:
            answered(flight, datagram.sender);
            break;
        case ScanClassifier::Verdict::Unanswered:
            inFlight_.erase(flight);
            attemptFailed(pinged);
            break;
        case ScanClassifier::Verdict::KeepWaiting:
            break;
        }
    }
}

void ParallelScan::readDatagrams()
{
    // The kernel hands this socket only replies with its own identifier; the
    // sequence and the sender tell which request they answer.
    QByteArray buffer(kBufferSize, '\0');
    for (int i = 0; i < kMaxReadsPerWakeup && isRunning(); ++i) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t received = ::recvfrom(fd_, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&from), &length);
        if (received < 0) {
            if (errno == EAGAIN)
                return;
            continue; // a pending error, read from the error queue
        }
        if (received < 8 || buffer[0] != 0)
            continue;
        std::uint16_t sequence;
        std::memcpy(&sequence, buffer.constData() + 6, sizeof sequence);
        const auto flight = inFlight_.find(sequence);
        const std::uint32_t sender = ntohl(from.sin_addr.s_addr);
        if (flight == inFlight_.end() || flight->second.address != sender)
            continue;
        answered(flight, sender);
    }
}

void ParallelScan::readErrorQueue()
{
    QByteArray buffer(kBufferSize, '\0');
    for (int i = 0; i < kMaxReadsPerWakeup && isRunning(); ++i) {
        sockaddr_in destination{};
        iovec io{buffer.data(), size_t(buffer.size())};
        alignas(cmsghdr) char control[512];
        msghdr header{};
        header.msg_name = &destination;
        header.msg_namelen = sizeof destination;
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t received = ::recvmsg(fd_, &header, MSG_ERRQUEUE | MSG_DONTWAIT);
        if (received < 0)
            return;
        std::optional<std::uint32_t> offender;
        for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
            if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR)
                continue;
            const auto* extended = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(c));
            sockaddr_in from;
            std::memcpy(&from, SO_EE_OFFENDER(extended), sizeof from);
            if (extended->ee_origin == SO_EE_ORIGIN_ICMP && from.sin_family == AF_INET)
                offender = ntohl(from.sin_addr.s_addr);
        }
        if (!offender || received < 8)
            continue;
        // The payload is the request as sent; its destination is the message's address.
        std::uint16_t sequence;
        std::memcpy(&sequence, buffer.constData() + 6, sizeof sequence);
        const auto flight = inFlight_.find(sequence);
        const std::uint32_t pinged = flight == inFlight_.end() ? 0 : flight->second.address;
        if (flight == inFlight_.end() || ntohl(destination.sin_addr.s_addr) != pinged)
            continue;
        if (options_.ignoreGateway && *offender != pinged) {
            inFlight_.erase(flight);
            attemptFailed(pinged);
            continue;
        }
        answered(flight, *offender);
    }
}

void ParallelScan::answered(std::unordered_map<std::uint16_t, Flight>::iterator flight,
                            std::uint32_t answeredBy)
{
    Slot& slot = window_[flight->second.address];
    slot.answer = answeredBy;
    slot.done = true;
    slot.roundTripUs = (clock_.nsecsElapsed() - flight->second.sentNs) / 1000;
    inFlight_.erase(flight);
    flush();
}

// Sets the timer for the earliest deadline, and restarts it only when that comes sooner than the
// time already set. Firing too early does no harm, since onDeadline checks the times itself.
void ParallelScan::armDeadline()
{
    if (deadlines_.empty()) {
        deadlineTimer_.stop();
        return;
    }
    // A deadline already past gives 0, so the timer fires on the next turn of the event loop.
    const qint64 wait = std::max<qint64>(0, deadlines_.top().first - clock_.elapsed());
    if (!deadlineTimer_.isActive() || deadlineTimer_.remainingTime() > wait)
        deadlineTimer_.start(int(wait));
}

void ParallelScan::onDeadline()
{
    const qint64 now = clock_.elapsed();
    // Answered requests leave their entries in deadlines_, and they are discarded here once their
    // time comes.
    while (!deadlines_.empty() && deadlines_.top().first <= now && isRunning()) {
        const auto [deadline, sequence] = deadlines_.top();
        deadlines_.pop();
        const auto flight = inFlight_.find(sequence);
        // An entry of a request that was answered, or of an older use of the sequence.
        if (flight == inFlight_.end() || flight->second.deadline != deadline)
            continue;
        const std::uint32_t address = flight->second.address;
        inFlight_.erase(flight);
        attemptFailed(address);
    }
    if (isRunning())
        armDeadline();
}

void ParallelScan::attemptFailed(std::uint32_t address)
{
    Slot& slot = window_[address];
    // sendOne has already counted this attempt. With retries at 2, attempts 1 and 2 queue the
    // address again and the third ends it without an answer.
    if (slot.attempts <= options_.retries) {
        retries_.push_back(address);
        if (!sendTimer_.isActive())
            sendTimer_.start(kSendTickMs);
        return;
    }
    slot.done = true;
    flush();
}

void ParallelScan::flush()
{
    while (!window_.empty() && window_.begin()->second.done) {
        const auto [address, slot] = *window_.begin();
        window_.erase(window_.begin());
        emit addressDone(std::uint32_t(address), slot.answer, slot.roundTripUs);
        if (!isRunning())
            return;
    }
    if (window_.empty() && next_ > last_ && retries_.empty() && inFlight_.empty()) {
        closeSocket();
        emit finished();
    }
}
