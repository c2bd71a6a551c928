// What the ICMP datagram socket hands back for a request: a message's control
// data (TTL, error and arrival stamp), its echo reply and the error queue's
// entries. Control data as it might come is read only inside its entries, and
// control data as the kernel writes it reads back as written. The input gives
// the socket's port, the request's sequence, the sender, an error queue entry,
// a TTL and an arrival stamp, then control data as it might come (a piece),
// then the message.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "icmp/PingSocketMessage.h"
#include "icmp/ReceiveTime.h"

#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <linux/errqueue.h>
#include <memory>
#include <netinet/in.h>

using FuzzCheck::require;

namespace {

struct Decoded {
    PingSocketMessage::ControlData control;
    std::optional<std::int64_t> stampNs;
};

// Control data in a buffer of exactly its size, so that any read past its end shows.
Decoded decode(const QByteArray& control)
{
    const std::unique_ptr<char, decltype(&std::free)> buffer(
        static_cast<char*>(std::malloc(std::max<std::size_t>(1, std::size_t(control.size())))), &std::free);
    std::memcpy(buffer.get(), control.constData(), std::size_t(control.size()));
    msghdr header{};
    header.msg_control = buffer.get();
    header.msg_controllen = std::size_t(control.size());
    return {PingSocketMessage::fromControl(header), ReceiveTime::stampOf(header)};
}

// The control data the kernel writes for a datagram with `ttl`, an error queue
// entry with `error` and the arrival stamp `stamp`.
QByteArray kernelControl(int ttl, const PingSocketMessage::QueuedError& error, const timespec& stamp)
{
    struct Recorded {
        sock_extended_err extended;
        sockaddr_in offender;
    } recorded{};
    recorded.extended.ee_origin = error.fromIcmp ? SO_EE_ORIGIN_ICMP : SO_EE_ORIGIN_LOCAL;
    recorded.extended.ee_type = std::uint8_t(error.type);
    recorded.extended.ee_code = std::uint8_t(error.code);
    recorded.offender.sin_family = AF_INET;
    recorded.offender.sin_addr.s_addr = htonl(error.offender);

    QByteArray control(CMSG_SPACE(sizeof stamp) + CMSG_SPACE(sizeof ttl) + CMSG_SPACE(sizeof recorded), '\0');
    msghdr header{};
    header.msg_control = control.data();
    header.msg_controllen = std::size_t(control.size());
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    *c = cmsghdr{CMSG_LEN(sizeof stamp), SOL_SOCKET, SCM_TIMESTAMPNS};
    std::memcpy(CMSG_DATA(c), &stamp, sizeof stamp);
    c = CMSG_NXTHDR(&header, c);
    *c = cmsghdr{CMSG_LEN(sizeof ttl), IPPROTO_IP, IP_TTL};
    std::memcpy(CMSG_DATA(c), &ttl, sizeof ttl);
    c = CMSG_NXTHDR(&header, c);
    *c = cmsghdr{CMSG_LEN(sizeof recorded), IPPROTO_IP, IP_RECVERR};
    std::memcpy(CMSG_DATA(c), &recorded, sizeof recorded);
    return control;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint16_t localPort = input.takeUint16();
    const std::uint16_t sequence = input.takeUint16();
    const std::uint32_t from = input.takeUint32();
    PingSocketMessage::QueuedError error;
    error.fromIcmp = input.takeBool();
    error.type = input.takeByte();
    error.code = input.takeByte();
    error.offender = input.takeUint32();
    const int ttl = input.takeByte();
    // Any time of day up to 2100.
    const timespec stamp{time_t(input.takeInRange(0, 4102444800)), long(input.takeInRange(0, 999999999))};
    const QByteArray control = input.takePiece();
    const QByteArray message = input.rest();

    decode(control);
    const Decoded decoded = decode(kernelControl(ttl, error, stamp));
    const std::optional<PingSocketMessage::QueuedError>& decodedError = decoded.control.error;
    require(decoded.control.ttl == ttl && decodedError && decodedError->fromIcmp == error.fromIcmp &&
                decodedError->type == error.type && decodedError->code == error.code &&
                decodedError->offender == error.offender,
            "the kernel's control data decodes to the TTL and error it holds");
    require(decoded.stampNs == std::int64_t(stamp.tv_sec) * 1000000000 + stamp.tv_nsec,
            "the kernel's arrival stamp decodes to its time");

    const bool ours = message.size() >= 8 &&
                      qFromBigEndian<std::uint16_t>(message.constData() + 4) == localPort &&
                      qFromUnaligned<std::uint16_t>(message.constData() + 6) == sequence;
    if (const auto reply = PingSocketMessage::fromReply(message, localPort, sequence, from)) {
        require(ours && message[0] == 0, "only an echo reply to this request answers it");
        require(reply->answered && reply->address == from &&
                    reply->dataSize == std::uint16_t(message.size() - 8),
                "an echo reply answers from its sender with its data");
    }
    if (const auto reply = PingSocketMessage::fromError(error, message, from, localPort, sequence, from)) {
        require(ours && error.fromIcmp, "only an ICMP error quoting this request answers it");
        require(reply->answered && reply->address == error.offender, "an error answers from its sender");
    }
    require(!PingSocketMessage::fromError(error, message, from, localPort, sequence, from ^ 1u),
            "an error about a request to another destination answers nothing");
    return 0;
}
