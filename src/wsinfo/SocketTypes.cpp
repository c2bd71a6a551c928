/*
 * Finds out which kinds of IPv4 socket the process may open by opening one of each. available()
 * walks allKinds() in order, and canCreate() gets the socket() arguments of a kind from
 * parameters() and closes the descriptor again.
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

SocketTypes::Parameters SocketTypes::parameters(Kind kind)
{
    switch (kind) {
    case Kind::Stream:
        // Falls to the return after the switch, which also covers a value outside the enum.
        break;
    case Kind::Datagram:
        return {AF_INET, SOCK_DGRAM, 0, "AF_INET", "SOCK_DGRAM"};
    case Kind::Raw:
        return {AF_INET, SOCK_RAW, IPPROTO_ICMP, "AF_INET", "SOCK_RAW"};
    case Kind::ReliableMessage:
        return {AF_INET, SOCK_RDM, 0, "AF_INET", "SOCK_RDM"};
    case Kind::SequencedPacket:
        return {AF_INET, SOCK_SEQPACKET, 0, "AF_INET", "SOCK_SEQPACKET"};
    case Kind::IcmpDatagram:
        return {AF_INET, SOCK_DGRAM, IPPROTO_ICMP, "AF_INET", "SOCK_DGRAM"};
    }
    return {AF_INET, SOCK_STREAM, 0, "AF_INET", "SOCK_STREAM"};
}

bool SocketTypes::canCreate(Kind kind)
{
    const Parameters socket = parameters(kind);
    const int fd = ::socket(socket.family, socket.type | SOCK_CLOEXEC, socket.protocol);
    // A missing permission and an unsupported type count alike; errno is not looked at.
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
