/*
 * Helpers that let a test classify an answer, set the time by hand, and wait for what a raw socket
 * or the echo service reports. Handlers store each report, and the waiting code, run by waitUntil,
 * tests what they stored. The connections hang on a local or member QObject and end with it.
 */
#pragma once

#include "fixtures/EventLoopWait.h"
#include "icmp/EchoAnswerClassifier.h"
#include "icmp/EchoService.h"
#include "icmp/MillisecondClock.h"
#include "icmp/RawEchoSocket.h"

#include <QObject>
#include <optional>

inline constexpr std::uint32_t kLoopback = 0x7F000001;

// Where `datagram` stands for the request `identifier`, `sequence` to `destination`.
inline EchoAnswerClassifier::Standing standingFor(const ReceivedDatagram& datagram, std::uint16_t identifier,
                                                  std::uint16_t sequence, std::uint32_t destination)
{
    return EchoAnswerClassifier::classify(datagram, {identifier, sequence, destination});
}

// A clock that shows what the test sets.
struct SetClock : MillisecondClock {
    std::uint32_t value = 0;
    std::uint32_t now() const override { return value; }
    // Widened before the product, which would wrap in 32 bits from a value of 4294968 on.
    std::int64_t microseconds() const override { return std::int64_t(value) * 1000; }
};

// What the waits of one raw socket reported, in order.
struct WaitLog {
    explicit WaitLog(RawEchoSocket& socket)
    {
        QObject::connect(&socket, &RawEchoSocket::datagramReceived, &context,
                         [this](const ReceivedDatagram& datagram, const ReceiveTime& at) {
                             ++reports;
                             last = datagram;
                             received = at;
                         });
        QObject::connect(&socket, &RawEchoSocket::receiveFailed, &context, [this](int error) {
            ++reports;
            failure = error;
        });
        QObject::connect(&socket, &RawEchoSocket::waitTimedOut, &context, [this] {
            ++reports;
            ++timeouts;
        });
    }
    // Runs the event loop until the next report.
    bool next(int timeoutMs = 5000)
    {
        // Only a report that comes after this call ends the wait; one that arrived earlier is
        // already in the count.
        const int before = reports;
        return waitUntil([&] { return reports > before; }, timeoutMs);
    }

    QObject context;
    int reports = 0;
    int timeouts = 0;
    std::optional<int> failure;
    std::optional<ReceivedDatagram> last;
    ReceiveTime received;
};

// One request through the echo service, run to its report.
inline std::optional<EchoReply> echoOnce(EchoService& service, std::uint32_t destination, int dataBytes,
                                         const EchoOptions& options, int timeoutMs)
{
    QObject context;
    std::optional<EchoReply> reply;
    // Connected before sending, so that a report made within sendEcho is caught too.
    QObject::connect(&service, &EchoService::finished, &context, [&](const EchoReply& r) { reply = r; });
    if (!service.sendEcho(destination, QByteArray(dataBytes, 'x'), options, timeoutMs))
        return std::nullopt;
    // Outlasts the request's own timeout by five seconds, 5200 ms for 200, so that a timeout can
    // still arrive as a reply instead of ending as nullopt.
    waitUntil([&] { return reply.has_value(); }, timeoutMs + 5000);
    return reply;
}
