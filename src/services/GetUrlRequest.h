#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where a URL points and the GET request that asks for it over HTTP/1.0.
// Pure functions on text: nothing here touches a socket.
class GetUrlRequest {
public:
    static constexpr quint16 kHttpPort = 80;
    static constexpr quint16 kHttpsPort = 443;
    static constexpr const char* kScheme = "http://";
    static constexpr const char* kSecureScheme = "https://";

    struct Target {
        bool secure = false; // https: TLS on the connection
        QString host;        // as written in the URL, without the port
        quint16 port = kHttpPort;
        QByteArray path; // origin form: percent-encoded path and query, never a fragment
        QString refusal; // why the URL cannot be fetched; empty when it can
    };

    struct Route {
        QString host; // to resolve and connect to
        quint16 port = kHttpPort;
        QString refusal;
    };

    // Splits a URL that begins with "http://" or "https://" (letter case counts). The
    // authority ends at the first "/", "?" or "#"; a user name or password in
    // it, a control character in the host or a port that is not 1 to 65535 is
    // refused.
    static Target parse(const QString& url);
    // The host and port to connect to: the URL's own, or the proxy's, where a
    // port written after the proxy host wins over `proxyPort`.
    static Route route(const Target& target, const std::optional<QString>& proxyHost, quint16 proxyPort);
    // The request: the path alone when direct, the absolute URL through a proxy.
    static QByteArray build(const Target& target, bool viaProxy);
    // Asks a proxy for a tunnel to the target's host and port (for https).
    static QByteArray connectRequest(const Target& target);

    // Where a reply sends the client on: the Location of a 301, 302, 303, 307
    // or 308 reply, resolved against `fromUrl` and without a fragment; empty
    // for any other reply. `header` is the reply's header block.
    static QString redirectTarget(const QString& fromUrl, const QByteArray& header);
    // A URL in the form redirect targets are given in, so that two spellings
    // of one page compare equal.
    static QString normalized(const QString& url);

    // "host" or "host:port" split; a port that is empty gives `defaultPort`.
    // Refused texts name what is wrong.
    static Route splitHostPort(const QString& text, quint16 defaultPort);
};
