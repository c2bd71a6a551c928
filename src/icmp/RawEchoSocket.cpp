/*
 * Sends echo requests on a raw ICMP socket and ends each wait for an answer with one signal. A
 * wait arms both the read notification and a single-shot timer, and whichever fires first switches
 * the other off. The running timer is also the mark that a wait is on, which isWaiting() and the
 * event handler test. sendEcho() remembers its clock values so that the round-trip methods can
 * look them up when a reply comes.
 */
#include "icmp/RawEchoSocket.h"

#include "icmp/EchoRequest.h"
#include "icmp/MillisecondClock.h"
#include "support/AsyncSocket.h"
#include "support/SocketOptions.h"
#include "support/SocketsError.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// ICMP_FILTER of <linux/icmp.h>, whose header clashes with the C library's:
// a bit set for each ICMP type (below 32) that the raw socket drops.
constexpr int kIcmpFilterOption = 1;
// Echo request is ICMP type 8, hence bit 8.
constexpr std::uint32_t kDropEchoRequests = 1u << 8;

constexpr int kReceiveBufferSize = 4096;
// Datagrams passed over in one wait that the tools still show.
constexpr int kShownPassedOverPerWait = 16;

} // namespace

RawEchoSocket::RawEchoSocket(MillisecondClock& clock, QObject* parent)
    : QObject(parent), clock_(clock), socket_(new AsyncSocket(this)), ttlOption_{kWsIpProtoIp, kWsIpTtl}
{
    waitTimer_.setSingleShot(true);
    waitTimer_.setTimerType(Qt::PreciseTimer);
    connect(&waitTimer_, &QTimer::timeout, this, &RawEchoSocket::onTimeout);
    connect(socket_, &AsyncSocket::socketEvent, this, &RawEchoSocket::onSocketEvent);
}

RawEchoSocket::~RawEchoSocket() = default;

bool RawEchoSocket::available()
{
    const int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int RawEchoSocket::open()
{
    // A wait on the earlier socket ends here without a signal.
    waitTimer_.stop();
    const int error = socket_->create(AsyncSocket::Type::Raw, IPPROTO_ICMP);
    if (error != 0)
        return error;
    const std::uint32_t filter = kDropEchoRequests;
    int setupError = 0;
    if (::setsockopt(socket_->nativeDescriptor(), SOL_RAW, kIcmpFilterOption, &filter, sizeof filter) != 0)
        setupError = socketsErrorFromErrno(errno);
    // Raw sockets start with path MTU discovery, which sets Don't Fragment on
    // every request that fits the local link, so a router before a narrower
    // link would refuse it: Don't Fragment only when the tool asks for it.
    if (setupError == 0)
        setupError = socket_->setOption(kWsIpProtoIp, kWsIpDontFragment, 0);
    if (setupError == 0 && !ReceiveTime::requestStamps(socket_->nativeDescriptor()))
        setupError = socketsErrorFromErrno(errno);
    // A socket that is only partly set up is not kept. The error is set after the close, so that
    // the close cannot replace it.
    if (setupError != 0) {
        socket_->close();
        setLastSocketsError(setupError);
    }
    return setupError;
}

bool RawEchoSocket::isOpen() const
{
    return socket_->isValid();
}

void RawEchoSocket::chooseTtlOption(int ttlOption, const QString& socketsDescription)
{
    ttlOption_ = TtlSocketOption::choose(ttlOption, socketsDescription);
}

int RawEchoSocket::setTtl(int ttl)
{
    return socket_->setOption(ttlOption_.level, ttlOption_.name, ttl);
}

int RawEchoSocket::setDontFragment()
{
    return socket_->setOption(kWsIpProtoIp, kWsIpDontFragment, 1);
}

qint64 RawEchoSocket::sendEcho(std::uint16_t identifier, std::uint16_t sequence, int dataLength,
                               std::uint32_t destination, QByteArrayView base)
{
    // The millisecond value travels in the request and later serves as the key to the microsecond
    // value, so the two are read together.
    lastSendTime_ = clock_.now();
    lastSendUs_ = clock_.microseconds();
    // The ring holds 16 sends: the 17th has index 16, and 16 % 16 = 0 overwrites the oldest.
    recentSends_[nextSend_++ % recentSends_.size()] = {lastSendTime_, lastSendUs_};
    const EchoRequest request{identifier, sequence, EchoRequest::timedData(lastSendTime_, dataLength, base)};
    const QByteArray message = request.toBytes();
    lastRequestLength_ = int(message.size());
    return socket_->sendTo(message.constData(), message.size(), destination, 0);
}

std::int64_t RawEchoSocket::microsecondsSinceLastSend(const ReceiveTime& received) const
{
    return received.microsecondsSince(lastSendUs_);
}

std::int64_t RawEchoSocket::roundTripMicroseconds(const ReceivedDatagram& reply,
                                                  const ReceiveTime& received) const
{
    // Until the ring is full only its filled slots are searched, so an unused one with send time 0
    // cannot match.
    const std::size_t remembered = std::min(nextSend_, recentSends_.size());
    // The search runs from the newest back, so of two requests sent in the same millisecond the
    // later one is taken.
    for (std::size_t back = 1; back <= remembered; ++back) {
        const Send& send = recentSends_[(nextSend_ - back) % recentSends_.size()];
        if (send.sendTime == reply.sendTime)
            return received.microsecondsSince(send.sendUs);
    }
    // The request is no longer in the ring, so the millisecond figure is scaled up: 12 ms gives
    // 12000.
    return std::int64_t(reply.roundTrip(received)) * 1000;
}

void RawEchoSocket::wait(int timeoutMs)
{
    // Only a new wait resets this count; waitOn() keeps it, so the limit covers the whole wait
    // however often it is resumed.
    passedOverInWait_ = 0;
    arm(timeoutMs);
}

bool RawEchoSocket::waitOn()
{
    arm(leftOfWaitMs_);
    // The 16th datagram passed over still gives true and the 17th false, but the wait goes on in
    // both cases.
    return ++passedOverInWait_ <= kShownPassedOverPerWait;
}

void RawEchoSocket::arm(int timeoutMs)
{
    if (socket_->asyncSelect(FD_READ) != 0) {
        // No socket: nothing can come, so the wait ends as a time-out would.
        waitTimer_.start(0);
        return;
    }
    waitTimer_.start(timeoutMs);
}

void RawEchoSocket::cancelWait()
{
    waitTimer_.stop();
    if (socket_->isValid())
        socket_->asyncSelect(0);
}

bool RawEchoSocket::isWaiting() const
{
    return waitTimer_.isActive();
}

int RawEchoSocket::close(bool cutShort)
{
    waitTimer_.stop();
    // Without a socket there is nothing to close, so a repeated call reports no error.
    if (!socket_->isValid())
        return 0;
    if (cutShort)
        socket_->shutdown(2);
    return socket_->close();
}

void RawEchoSocket::onSocketEvent(qintptr handle, int event, int error)
{
    // An event may come from an earlier socket or after its wait has ended. Without this test it
    // would emit a signal that no wait asked for.
    if (handle != socket_->handle() || event != FD_READ || !waitTimer_.isActive())
        return;
    // Read before stop(), since a stopped timer reports -1. If a datagram comes 300 ms into a wait
    // of 1000, about 700 are left for waitOn().
    leftOfWaitMs_ = std::max(0, waitTimer_.remainingTime());
    waitTimer_.stop();
    // The wait is fully ended before any signal goes out, so a slot may start the next one with
    // wait() or waitOn().
    socket_->asyncSelect(0);
    if (error != 0) {
        emit receiveFailed(error);
        return;
    }
    QByteArray buffer(kReceiveBufferSize, '\0');
    sockaddr_in from{};
    iovec data{buffer.data(), size_t(buffer.size())};
    // Room for one timespec, the arrival stamp requested in open(), aligned because it is read
    // through cmsghdr pointers.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const qint64 received = socket_->recvMessage(message);
    if (received < 0) {
        emit receiveFailed(lastSocketsError());
        return;
    }
    // Taken before the parse, so that the time spent parsing does not count.
    const ReceiveTime receiveTime = clock_.receiveTime(ReceiveTime::stampOf(message));
    // Cuts off the unused rest of the buffer, which would otherwise be parsed as zero bytes of the
    // datagram.
    buffer.truncate(received);
    emit datagramReceived(ReceivedDatagram::parse(buffer, ntohl(from.sin_addr.s_addr)), receiveTime);
}

void RawEchoSocket::onTimeout()
{
    // The single-shot timer has already stopped itself, so only the read notification is left to
    // switch off.
    if (socket_->isValid())
        socket_->asyncSelect(0);
    emit waitTimedOut();
}
