#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The client side of one TLS connection, worked through memory buffers: the
// caller moves bytes between the channel and its own socket, so the socket
// keeps its events and nothing here ever blocks. The server's certificate is
// checked against the system's trust store (SSL_CERT_FILE and SSL_CERT_DIR
// are honoured) and against the host name; a failed check ends the channel
// with OpenSSL's reason and is never passed over.
class TlsChannel {
public:
    TlsChannel();
    ~TlsChannel();
    TlsChannel(const TlsChannel&) = delete;
    TlsChannel& operator=(const TlsChannel&) = delete;

    // Starts the handshake for `host` (sent as SNI and checked in the
    // certificate; a dotted address is checked as an address).
    bool start(const QString& host);
    // Bytes that came from the socket.
    void receive(const QByteArray& bytes);
    // Plain bytes to send once the handshake is done (held until then).
    void write(const QByteArray& plain);
    // Bytes to put on the socket now.
    QByteArray takeOutgoing();
    // Plain bytes decrypted so far.
    QByteArray takePlain();

    bool isEstablished() const { return established_; }
    // The server ended its side with a close_notify alert: a close of the
    // connection after it cannot have cut the stream short.
    bool closeNotified() const { return closeNotified_; }
    // Why the channel failed (in the handshake, or a record that does not
    // decrypt); empty while it has not.
    const QString& error() const { return error_; }

private:
    void advance();
    // `withReason`: OpenSSL's own reason follows `what`.
    void fail(const QString& what, bool withReason = false);

    struct State;
    std::unique_ptr<State> state_;
    bool established_ = false;
    bool closeNotified_ = false;
    QByteArray pendingPlain_;
    QByteArray plain_;
    QString error_;
};
