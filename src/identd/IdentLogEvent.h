#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// What one line of the IDENT server's log tells: a request and the reply it
// got, or an error of the server.
struct IdentLogEvent {
    enum class Kind { Request, Error };
    Kind kind = Kind::Request;

    // A request: who asked, for which connection, and what went back.
    std::optional<quint32> peerAddress; // IPv4, host byte order; unknown when the socket cannot tell
    quint16 peerPort = 0;
    bool wellFormed = false;
    quint16 serverPort = 0; // a well-formed request's pair: the port on this computer,
    quint16 clientPort = 0; // and the one on the asker's
    QString request;        // the pair as received, or a refused request as the log shows it
    QByteArray reply;       // without its CR LF

    // An error: the sockets error and its text.
    int errorCode = 0;
    QString errorText;
};
