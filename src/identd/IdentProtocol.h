#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

// The requests and replies of the Identification Protocol (RFC 1413), and the
// server's log lines. Pure functions on bytes: no sockets, no clock.
class IdentProtocol {
public:
    // A request line longer than this, without its line end, is refused.
    static constexpr int kMaxRequestBytes = 1000;
    static constexpr int kMaxUserNameLength = 512;
    // How many bytes of a refused request the log shows.
    static constexpr int kMaxLoggedBytes = 80;

    enum ResponseType { UserId, InvalidPort, NoUser, HiddenUser, UnknownError };

    struct Request {
        enum class State {
            Incomplete, // no line end yet: wait for more
            WellFormed, // "N , M" with both ports in 1-65535
            Malformed,  // anything else, or too long
        };
        State state = State::Incomplete;
        QByteArray portPair; // well-formed: the pair as received, without blanks around it
        quint16 serverPort = 0; // well-formed: the pair's ports, on this computer
        quint16 clientPort = 0; // and on the asker's
    };

    // What the bytes a client has sent so far make. The request is the first
    // line, ended by LF or CR LF; `peerClosed`: nothing more will come, so
    // bytes without a line end are all there is.
    static Request parseRequest(QByteArrayView received, bool peerClosed);

    // The reply line, with its CR LF: the port pair and the suffix of `type`;
    // a malformed request gets "0 , 0 : ERROR : INVALID-PORT" whatever the type.
    // The user name goes out as printable ASCII (others become '?'), at most
    // kMaxUserNameLength characters.
    static QByteArray reply(const Request& request, int type, const QString& userName);

    // The log line of a request: the local time, the peer's address (nullopt:
    // unknown), the reply. For a malformed request `received` follows the reply,
    // escaped, so that no client can write lines of its own into the log.
    static QString logLine(const QDateTime& localTime, std::optional<quint32> peerAddress,
                           const QByteArray& reply, const Request& request, QByteArrayView received);

    // `bytes` with every byte outside printable ASCII, and the backslash and
    // the double quote, written as \xHH; at most `maxBytes` of them, then "...".
    static QString escaped(QByteArrayView bytes, int maxBytes);

    // "Mon, 02 Mar 1998 09:05:07", in English whatever the locale.
    static QString timeText(const QDateTime& localTime);
};
