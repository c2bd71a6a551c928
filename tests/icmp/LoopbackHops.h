#pragma once

#include <QByteArray>
#include <QList>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Plays the routers and the destination of a path on loopback, inside a
// network namespace of the test whose kernel answers no echo request
// (net.ipv4.icmp_echo_ignore_all=1): it reads every echo request sent there
// and lets the test's script answer it from any 127.x address, with time
// exceeded quoting the request, an echo reply, another ICMP message or any
// bytes. Both echo paths take such answers as from real routers.
class LoopbackHops {
public:
    struct Probe {
        int ttl = 0;
        std::uint16_t identifier = 0; // as the request carries it
        std::uint16_t sequence = 0;
        std::uint32_t source = 0; // host byte order
        std::uint32_t destination = 0;
        QByteArray datagram; // IP header and ICMP message
        int attempt = 0;     // how many requests with this TTL and destination came so far
    };
    using Script = std::function<void(LoopbackHops& hops, const Probe& probe)>;

    // Opens the sockets in the calling thread's namespace; false when it cannot.
    explicit LoopbackHops(Script script) : script_(std::move(script))
    {
        listen_ = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        send_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW);
        if (listen_ < 0 || send_ < 0)
            return;
        notifier_ = std::make_unique<QSocketNotifier>(listen_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readRequests(); });
    }
    ~LoopbackHops()
    {
        notifier_.reset();
        if (listen_ >= 0)
            ::close(listen_);
        if (send_ >= 0)
            ::close(send_);
    }
    bool ok() const { return listen_ >= 0 && send_ >= 0; }
    const QList<Probe>& probes() const { return probes_; }

    // Time exceeded from `router`, quoting the request's IP header and the
    // first 8 bytes of its ICMP message, as a router does.
    void timeExceeded(const Probe& probe, std::uint32_t router) { error(probe, router, 11, 0); }
    void unreachable(const Probe& probe, std::uint32_t router, int code) { error(probe, router, 3, code); }
    void error(const Probe& probe, std::uint32_t from, int type, int code)
    {
        const int header = (probe.datagram[0] & 0x0F) * 4;
        QByteArray icmp(8, '\0');
        icmp[0] = char(type);
        icmp[1] = char(code);
        send(from, probe.source, icmp + probe.datagram.left(header + 8));
    }
    // The echo reply of `from`, with the request's identifier, sequence and data.
    void echoReply(const Probe& probe, std::uint32_t from)
    {
        const int header = (probe.datagram[0] & 0x0F) * 4;
        QByteArray icmp = probe.datagram.mid(header);
        icmp[0] = 0;
        send(from, probe.source, icmp);
    }
    // `icmp` as the payload of an IP datagram from `from` to `to`; its
    // checksum is filled in when it holds an ICMP header.
    void send(std::uint32_t from, std::uint32_t to, QByteArray icmp)
    {
        if (icmp.size() >= 4) {
            icmp[2] = icmp[3] = 0;
            const std::uint16_t sum = checksum(icmp);
            std::memcpy(icmp.data() + 2, &sum, 2);
        }
        QByteArray ip(20, '\0');
        ip[0] = 0x45;
        ip[8] = 64;
        ip[9] = IPPROTO_ICMP;
        const std::uint32_t source = htonl(from);
        const std::uint32_t destination = htonl(to);
        std::memcpy(ip.data() + 12, &source, 4);
        std::memcpy(ip.data() + 16, &destination, 4);
        const QByteArray datagram = ip + icmp; // the kernel fills in length and checksum
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = destination;
        ::sendto(send_, datagram.constData(), size_t(datagram.size()), 0,
                 reinterpret_cast<sockaddr*>(&address), sizeof address);
    }

private:
    static std::uint16_t checksum(const QByteArray& bytes)
    {
        std::uint32_t sum = 0;
        for (int i = 0; i + 1 < bytes.size(); i += 2) {
            std::uint16_t word;
            std::memcpy(&word, bytes.constData() + i, 2);
            sum += word;
        }
        if (bytes.size() % 2)
            sum += std::uint8_t(bytes.back());
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        return std::uint16_t(~sum);
    }

    void readRequests()
    {
        // Bounded: the rest waits for the next readiness report.
        for (int i = 0; i < 64; ++i) {
            QByteArray buffer(4096, '\0');
            const ssize_t length = ::recv(listen_, buffer.data(), size_t(buffer.size()), 0);
            if (length < 28)
                return;
            buffer.truncate(length);
            const int header = (buffer[0] & 0x0F) * 4;
            if (length < header + 8 || buffer[header] != 8)
                continue;
            Probe probe;
            probe.ttl = std::uint8_t(buffer[8]);
            std::memcpy(&probe.identifier, buffer.constData() + header + 4, 2);
            std::memcpy(&probe.sequence, buffer.constData() + header + 6, 2);
            std::uint32_t source, destination;
            std::memcpy(&source, buffer.constData() + 12, 4);
            std::memcpy(&destination, buffer.constData() + 16, 4);
            probe.source = ntohl(source);
            probe.destination = ntohl(destination);
            probe.datagram = buffer;
            probe.attempt = 1;
            for (const Probe& earlier : probes_)
                probe.attempt += earlier.ttl == probe.ttl && earlier.destination == probe.destination;
            probes_.append(probe);
            script_(*this, probe);
        }
    }

    Script script_;
    int listen_ = -1;
    int send_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QList<Probe> probes_;
};
