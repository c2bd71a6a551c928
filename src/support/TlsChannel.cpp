/*
 * Runs OpenSSL's client side over two memory BIOs: received bytes go into one, and bytes for the
 * server collect in the other. start(), receive() and write() all end in advance(), which takes
 * the handshake, the queued plain text and the decryption as far as the bytes at hand allow. The
 * caller should therefore empty takeOutgoing() after any of the three. Once fail() has set an
 * error text, advance() does nothing more until start() builds a new state.
 */
#include "support/TlsChannel.h"

#include "support/HostLookup.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <utility>

struct TlsChannel::State {
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    BIO* incoming = nullptr; // owned by ssl
    BIO* outgoing = nullptr; // owned by ssl

    // SSL_free() also frees the two BIOs, so they must not be freed here. Both pointers are still
    // null when start() could not make a context.
    ~State()
    {
        if (ssl)
            SSL_free(ssl);
        if (context)
            SSL_CTX_free(context);
    }
};

TlsChannel::TlsChannel() = default;
TlsChannel::~TlsChannel() = default;

// True means that the handshake is under way, not that the server has answered. Text passed to
// write() before this call is dropped with the old state.
bool TlsChannel::start(const QString& host)
{
    state_ = std::make_unique<State>();
    established_ = false;
    closeNotified_ = false;
    pendingPlain_.clear();
    plain_.clear();
    error_.clear();
    State& s = *state_;
    s.context = SSL_CTX_new(TLS_client_method());
    if (!s.context) {
        fail(QStringLiteral("cannot set up TLS"));
        return false;
    }
    SSL_CTX_set_min_proto_version(s.context, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(s.context);
    SSL_CTX_set_verify(s.context, SSL_VERIFY_PEER, nullptr);
    s.ssl = SSL_new(s.context);
    s.incoming = BIO_new(BIO_s_mem());
    s.outgoing = BIO_new(BIO_s_mem());
    SSL_set_bio(s.ssl, s.incoming, s.outgoing);
    SSL_set_connect_state(s.ssl);
    const QByteArray name = host.toUtf8();
    X509_VERIFY_PARAM* param = SSL_get0_param(s.ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // SNI carries host names, not literal addresses, so an address is matched against the
    // certificate's IP entries and no SNI is sent.
    if (HostLookup::parseDottedAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, name.constData());
    } else {
        SSL_set_tlsext_host_name(s.ssl, name.constData());
        X509_VERIFY_PARAM_set1_host(param, name.constData(), 0);
    }
    advance();
    return error_.isEmpty();
}

void TlsChannel::receive(const QByteArray& bytes)
{
    if (!state_ || !error_.isEmpty())
        return;
    BIO_write(state_->incoming, bytes.constData(), static_cast<int>(bytes.size()));
    advance();
}

void TlsChannel::write(const QByteArray& plain)
{
    pendingPlain_ += plain;
    advance();
}

// Does not look at error_, so an alert that OpenSSL wrote while failing can still be sent.
QByteArray TlsChannel::takeOutgoing()
{
    QByteArray out;
    if (!state_)
        return out;
    char buffer[16384];
    int read = 0;
    while ((read = BIO_read(state_->outgoing, buffer, sizeof buffer)) > 0)
        out.append(buffer, read);
    return out;
}

QByteArray TlsChannel::takePlain()
{
    return std::exchange(plain_, QByteArray());
}

void TlsChannel::advance()
{
    if (!state_ || !error_.isEmpty())
        return;
    SSL* ssl = state_->ssl;
    if (!established_) {
        const int result = SSL_do_handshake(ssl);
        if (result != 1) {
            const int code = SSL_get_error(ssl, result);
            // An empty incoming BIO ends up here as WANT_READ; the next receive() resumes the
            // handshake.
            if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE)
                return;
            const long verify = SSL_get_verify_result(ssl);
            if (verify != X509_V_OK)
                fail(QString::fromUtf8(X509_verify_cert_error_string(verify)));
            else
                fail(QStringLiteral("handshake failed"), true);
            return;
        }
        established_ = true;
    }
    while (!pendingPlain_.isEmpty()) {
        const int written = SSL_write(ssl, pendingPlain_.constData(), static_cast<int>(pendingPlain_.size()));
        if (written <= 0)
            break;
        pendingPlain_.remove(0, written);
    }
    char buffer[16384];
    int read = 0;
    while ((read = SSL_read(ssl, buffer, sizeof buffer)) > 0)
        plain_.append(buffer, read);
    // `read` is zero or negative here. Running out of input gives WANT_READ, which is no failure
    // and takes the default branch.
    switch (SSL_get_error(ssl, read)) {
    case SSL_ERROR_ZERO_RETURN:
        closeNotified_ = true;
        break;
    case SSL_ERROR_SSL:
    case SSL_ERROR_SYSCALL:
        fail(QStringLiteral("bad record"), true);
        break;
    default:
        break;
    }
}

// Reports the oldest queued OpenSSL error, then clears the thread's queue, since leftovers would
// mislead a later SSL_get_error().
void TlsChannel::fail(const QString& what, bool withReason)
{
    char reason[256] = {};
    if (const unsigned long code = ERR_get_error(); code != 0)
        ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    error_ = what;
    if (reason[0] && withReason)
        error_ += QStringLiteral(": ") + QString::fromUtf8(reason);
}
