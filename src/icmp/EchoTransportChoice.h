#pragma once

#include <QString>
#include <optional>

// How an ICMP tool names itself in the failure lines, for example
// {"", "PING", "PING"} or {"\r\n", "do IP net scan", "sequential IP PING"}.
struct EchoToolWording {
    QString leading; // what comes before the first line
    QString action;  // after "Error Cannot "
    QString purpose; // after "... are required for "
};

// Which echo path a command takes. The echo service (ICMP datagram sockets)
// only with the TTL compatibility option at automatic detection (0) and when
// it is available; otherwise the raw socket.
class EchoTransportChoice {
public:
    enum class Path { EchoService, RawSocket };

    EchoTransportChoice(int ttlOption, bool echoServiceAvailable);
    // Tests the echo service only where the option lets it be used.
    static EchoTransportChoice probe(int ttlOption);

    Path path() const;
    // What Automatic Detection finds on this computer now: the echo service
    // when an ICMP datagram socket opens, else the raw socket when one opens;
    // nullopt when neither does.
    static std::optional<Path> detectAutomatic();

    // The report when the raw socket cannot be opened either (`rawSocketError`
    // is why): the tool's five lines, then one naming the cause and the fix.
    QString failureText(const EchoToolWording& tool, int rawSocketError) const;

private:
    int ttlOption_;
    bool echoServiceAvailable_;
};
