/*
 * Turns a kind into a type and protocol pair for socket() and takes the kernel's answer as the
 * result. available() filters allKinds() through canCreate(), so it keeps that order and asks the
 * kernel afresh on each call.
 */
#include "wsinfo/SocketTypes.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

QList<SocketTypes::Kind> SocketTypes::allKinds()
{
    return {Kind::Stream,          Kind::Datagram,        Kind::Raw,
            Kind::ReliableMessage, Kind::SequencedPacket, Kind::IcmpDatagram};
}

bool SocketTypes::canCreate(Kind kind)
{
    // Protocol 0 lets the kernel pick the default for the type. IcmpDatagram differs from Datagram
    // only in naming its protocol.
    int type = SOCK_STREAM;
    int protocol = 0;
    switch (kind) {
    case Kind::Stream:
        break;
    case Kind::Datagram:
        type = SOCK_DGRAM;
        break;
    case Kind::Raw:
        type = SOCK_RAW;
        protocol = IPPROTO_ICMP;
        break;
    case Kind::ReliableMessage:
        type = SOCK_RDM;
        break;
    case Kind::SequencedPacket:
        type = SOCK_SEQPACKET;
        break;
    case Kind::IcmpDatagram:
        type = SOCK_DGRAM;
        protocol = IPPROTO_ICMP;
        break;
    }
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    // A failure of whatever cause counts as "cannot create"; errno is not looked at.
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QList<SocketTypes::Kind> SocketTypes::available()
{
    QList<Kind> kinds;
    for (const Kind kind : allKinds()) {
        if (canCreate(kind))
            kinds << kind;
    }
    return kinds;
}
