#include "icmp/EchoTransportChoice.h"

#include "icmp/EchoService.h"
#include "icmp/RawEchoSocket.h"
#include "support/SocketsError.h"

EchoTransportChoice::EchoTransportChoice(int ttlOption, bool echoServiceAvailable)
    : ttlOption_(ttlOption), echoServiceAvailable_(echoServiceAvailable)
{
}

EchoTransportChoice EchoTransportChoice::probe(int ttlOption)
{
    // The && skips the test socket when the option is not 0.
    return EchoTransportChoice(ttlOption, ttlOption == 0 && EchoService::available());
}

EchoTransportChoice::Path EchoTransportChoice::path() const
{
    // Checks the option again, because the constructor accepts any pair: option 2 with an
    // available service still gives the raw socket.
    return ttlOption_ == 0 && echoServiceAvailable_ ? Path::EchoService : Path::RawSocket;
}

// Ignores any TTL option, and tries the raw socket only after the echo service has failed.
std::optional<EchoTransportChoice::Path> EchoTransportChoice::detectAutomatic()
{
    if (EchoService::available())
        return Path::EchoService;
    if (RawEchoSocket::available())
        return Path::RawSocket;
    return std::nullopt;
}

QString EchoTransportChoice::failureText(const EchoToolWording& tool, int rawSocketError) const
{
    QString text = tool.leading + "Error Cannot " + tool.action + ": ICMP.DLL load failure." +
                   "\r\nNormally, an error here is due to the use of a non-Microsoft Winsock." +
                   "\r\nICMP.DLL is not supported by non-Microsoft Winsocks." + "\r\n\r\nError Cannot " +
                   tool.action + ": Raw sockets not available/usable." +
                   "\r\nRaw sockets with the ability to set socket options are required for " + tool.purpose +
                   ".";
    const QString rawCause = rawSocketError == WSAEACCES
                                 ? QStringLiteral("raw ICMP sockets need the CAP_NET_RAW capability")
                                 : "raw ICMP sockets failed: " + socketsErrorText(rawSocketError);
    if (ttlOption_ == 0)
        return text + "\r\nCause: " + rawCause +
               ", and net.ipv4.ping_group_range does not admit this user's group to ICMP datagram sockets. "
               "Fix: widen net.ipv4.ping_group_range to admit this user's group, or run as root.";
    return text + "\r\nCause: " + rawCause +
           ", and the TTL option Winsock 2.0 or Other allows no other way. Fix: choose Automatic Detection "
           "with net.ipv4.ping_group_range admitting this user's group, or run as root.";
}
