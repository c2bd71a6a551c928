#pragma once

#include <QList>

// Which kinds of IPv4 socket this process can create, found by creating one of
// each and closing it at once.
class SocketTypes {
public:
    enum class Kind {
        Stream,
        Datagram,
        Raw,             // raw ICMP: needs CAP_NET_RAW
        ReliableMessage, // SOCK_RDM
        SequencedPacket, // SOCK_SEQPACKET
        IcmpDatagram,    // ICMP datagram ("ping") socket: net.ipv4.ping_group_range admits our group
    };

    // The socket() arguments of a kind, with the names of the first two.
    struct Parameters {
        int family;
        int type;
        int protocol;
        const char* familyName; // "AF_INET"
        const char* typeName;   // "SOCK_STREAM"
    };
    static Parameters parameters(Kind kind);

    // Every kind, in the order they are tried and listed.
    static QList<Kind> allKinds();
    static bool canCreate(Kind kind);
    // The kinds that can be created, in that order.
    static QList<Kind> available();
};
