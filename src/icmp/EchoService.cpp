#include "icmp/EchoService.h"

#include "icmp/EchoRequest.h"
#include "icmp/MillisecondClock.h"
#include "icmp/PingSocketMessage.h"
#include "support/SocketsError.h"

#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kBufferSize = 4096;
// Reads per readiness report; the rest waits for the next one.
constexpr int kMaxReadsPerWakeup = 64;

int openPingSocket()
{
    return ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

bool setIntOption(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

// One message from the socket with its control data: the received TTL, the
// arrival stamp and, from the error queue, the extended error with the
// offender's address.
struct Message {
    ssize_t length = -1;
    int readErrno = 0;
    QByteArray bytes = QByteArray(kBufferSize, '\0');
    std::uint32_t from = 0;
    ReceiveTime received;
    PingSocketMessage::ControlData control;
};

Message receive(int fd, int flags, const MillisecondClock& clock)
{
    Message message;
    sockaddr_in from{};
    iovec io{message.bytes.data(), size_t(message.bytes.size())};
    alignas(cmsghdr) char control[512];
    msghdr header{};
    header.msg_name = &from;
    header.msg_namelen = sizeof from;
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    message.length = ::recvmsg(fd, &header, flags | MSG_DONTWAIT);
    if (message.length < 0) {
        message.readErrno = errno;
        return message;
    }
    message.received = clock.receiveTime(ReceiveTime::stampOf(header));
    message.bytes.truncate(message.length);
    message.from = ntohl(from.sin_addr.s_addr);
    message.control = PingSocketMessage::fromControl(header);
    return message;
}

} // namespace

EchoService::EchoService(MillisecondClock& clock, QObject* parent) : QObject(parent), clock_(clock)
{
    waitTimer_.setSingleShot(true);
    waitTimer_.setTimerType(Qt::PreciseTimer);
    connect(&waitTimer_, &QTimer::timeout, this, &EchoService::onTimeout);
}

EchoService::~EchoService()
{
    close();
}

bool EchoService::available()
{
    const int fd = openPingSocket();
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int EchoService::open()
{
    close();
    const int fd = openPingSocket();
    if (fd < 0) {
        const int error = socketsErrorFromErrno(errno);
        setLastSocketsError(error);
        return error;
    }
    // Binding to port 0 picks the port that the kernel puts into every
    // request's identifier field.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    socklen_t length = sizeof local;
    // IP_RECVERR turns on the queue that readErrorQueue() reads, and IP_RECVTTL the control record
    // from which receive() takes the TTL. The chain stops at the first failure, so errno belongs
    // to that call.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        !setIntOption(fd, IPPROTO_IP, IP_RECVERR, 1) || !setIntOption(fd, IPPROTO_IP, IP_RECVTTL, 1) ||
        !ReceiveTime::requestStamps(fd) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        // Taken before ::close(), which can change errno.
        const int error = socketsErrorFromErrno(errno);
        ::close(fd);
        setLastSocketsError(error);
        return error;
    }
    fd_ = fd;
    localPort_ = ntohs(local.sin_port);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    // Stays off until a request is out; cancel() turns it off again.
    notifier_->setEnabled(false);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &EchoService::onReadable);
    return 0;
}

void EchoService::close()
{
    waitTimer_.stop();
    notifier_.reset(); // before its descriptor goes
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Stops at the first option that fails and leaves its errno for sendEcho() to translate.
bool EchoService::applyOptions(const EchoOptions& options)
{
    return setIntOption(fd_, IPPROTO_IP, IP_TTL, options.ttl) &&
           setIntOption(fd_, IPPROTO_IP, IP_TOS, options.typeOfService) &&
           setIntOption(fd_, IPPROTO_IP, IP_MTU_DISCOVER,
                        options.dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT);
}

bool EchoService::sendEcho(std::uint32_t destination, QByteArrayView data, const EchoOptions& options,
                           int timeoutMs)
{
    if (!isOpen())
        return false;
    cancel();
    // Whatever is still queued answers earlier requests.
    readErrorQueue();
    readReplies();

    ++sequence_;
    destination_ = destination;
    unansweredReply_ = EchoReply{};
    const QByteArray message = EchoRequest{0, sequence_, data.toByteArray()}.toBytes();
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = htonl(destination);
    sendTime_ = clock_.now();
    sendTimeUs_ = clock_.microseconds();
    const bool sent = applyOptions(options) &&
                      ::sendto(fd_, message.constData(), size_t(message.size()), 0,
                               reinterpret_cast<sockaddr*>(&remote), sizeof remote) == message.size();
    if (!sent) {
        // Reported from the event loop like any other outcome.
        const int error = errno;
        unansweredReply_.status = EchoStatus::fromLocalError(error);
        unansweredReply_.sendError = socketsErrorFromErrno(error);
        waitTimer_.start(0);
        return true;
    }
    notifier_->setEnabled(true);
    waitTimer_.start(timeoutMs);
    return true;
}

void EchoService::cancel()
{
    waitTimer_.stop();
    if (notifier_)
        notifier_->setEnabled(false);
}

// Disarms before emitting, so that a receiver may call sendEcho() right away; in the other order
// cancel() would stop the request just started.
void EchoService::finish(const EchoReply& reply)
{
    cancel();
    emit finished(reply);
}

void EchoService::onReadable()
{
    // The error queue first: while it holds an entry, a plain read reports
    // that error instead of data.
    if (!readErrorQueue())
        readReplies();
}

bool EchoService::readErrorQueue()
{
    for (int i = 0; i < kMaxReadsPerWakeup; ++i) {
        const Message message = receive(fd_, MSG_ERRQUEUE, clock_);
        if (message.length < 0)
            return false;
        if (!message.control.error || !isPending())
            continue;
        if (auto reply = PingSocketMessage::fromError(*message.control.error, message.bytes, message.from,
                                                      localPort_, sequence_, destination_)) {
            reply->roundTrip = message.received.since(sendTime_);
            reply->roundTripUs = message.received.microsecondsSince(sendTimeUs_);
            reply->ttl = message.control.ttl;
            finish(*reply);
            return true;
        }
    }
    return false;
}

bool EchoService::readReplies()
{
    for (int i = 0; i < kMaxReadsPerWakeup; ++i) {
        const Message message = receive(fd_, 0, clock_);
        if (message.length < 0) {
            if (message.readErrno == EAGAIN)
                return false;
            continue; // a pending socket error, reported by the error queue
        }
        if (!isPending())
            continue;
        if (auto reply = PingSocketMessage::fromReply(message.bytes, localPort_, sequence_, message.from)) {
            reply->roundTrip = message.received.since(sendTime_);
            reply->roundTripUs = message.received.microsecondsSince(sendTimeUs_);
            reply->ttl = message.control.ttl;
            finish(*reply);
            return true;
        }
    }
    return false;
}

// Serves both unanswered outcomes. After the full wait the reply still has its initial kTimedOut;
// after a send that failed with ENETUNREACH, the zero timer brings it here with 11002.
void EchoService::onTimeout()
{
    finish(unansweredReply_);
}
