#include "services/GetUrlRequest.h"

#include "services/HttpReplyHead.h"

#include <QUrl>

#include <algorithm>
#include <cctype>

namespace {
const QByteArray kAccept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
// Kept as they are in the path besides letters and digits: the URL's own delimiters.
const QByteArray kPathKeeps = "!$&'()*+,;=:@/?~-._";

// The path's UTF-8 with every byte outside the URL's alphabet escaped; an
// escape already written ("%20") is kept, a lone "%" is escaped.
QByteArray percentEncoded(const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // Two hex digits must follow within the text: "%20" stays as it is, while the "%" of "a%2"
        // becomes "%25". The casts are needed because the character tests are undefined for
        // negative char values.
        const bool escape = c == '%' && i + 2 < bytes.size() &&
                            std::isxdigit(static_cast<unsigned char>(bytes.at(i + 1))) &&
                            std::isxdigit(static_cast<unsigned char>(bytes.at(i + 2)));
        if (escape || std::isalnum(static_cast<unsigned char>(c)) || kPathKeeps.contains(c))
            out += c;
        else
            out += '%' + QByteArray(1, c).toHex().toUpper();
    }
    return out;
}

// Blanks count too, as the host goes into the request's header lines.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.isSpace())
            return true;
    }
    return false;
}
} // namespace

GetUrlRequest::Route GetUrlRequest::splitHostPort(const QString& text, quint16 defaultPort)
{
    Route route;
    const qsizetype colon = text.indexOf(u':');
    route.host = colon < 0 ? text : text.left(colon);
    route.port = defaultPort;
    if (route.host.isEmpty()) {
        route.refusal = QStringLiteral("The host name is missing.");
        return route;
    }
    if (hasControlCharacter(route.host)) {
        route.refusal = QStringLiteral("The host name may not hold blanks or control characters.");
        return route;
    }
    // "host" and "host:" both get the default port. Past this point portText has at least one
    // character, which the at(0) below relies on.
    if (colon < 0 || colon + 1 == text.size())
        return route;
    bool ok = false;
    const QString portText = text.mid(colon + 1);
    const uint port = portText.toUInt(&ok);
    // The digit test refuses a signed port such as "+80". The range is checked before the cast to
    // 16 bits, which would turn 65616 into 80.
    if (!ok || port == 0 || port > 65535 || !portText.at(0).isDigit()) {
        route.refusal = QStringLiteral("The port \"%1\" is not a number from 1 to 65535.").arg(portText);
        return route;
    }
    route.port = static_cast<quint16>(port);
    return route;
}

GetUrlRequest::Target GetUrlRequest::parse(const QString& url)
{
    Target target;
    target.secure = url.startsWith(QLatin1String(kSecureScheme));
    const QLatin1String scheme(target.secure ? kSecureScheme : kScheme);
    if (!url.startsWith(scheme)) {
        target.refusal = QStringLiteral("Please, http address required:\n\nhttp://...");
        return target;
    }
    const quint16 defaultPort = target.secure ? kHttpsPort : kHttpPort;
    const QString rest = url.mid(scheme.size());
    qsizetype authorityEnd = rest.size();
    // The host part ends at the earliest of the three delimiters, so an "@" or ":" later in the
    // path or query is not taken for part of it.
    for (const QChar delimiter : {u'/', u'?', u'#'}) {
        const qsizetype at = rest.indexOf(delimiter);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    const QString authority = rest.left(authorityEnd);
    if (authority.contains(u'@')) {
        // A password would end up in the history file and on the wire in the clear.
        target.refusal = QStringLiteral("A user name or password in the URL is not accepted.");
        return target;
    }
    const Route hostPort = splitHostPort(authority, defaultPort);
    if (!hostPort.refusal.isEmpty()) {
        target.refusal = hostPort.refusal;
        return target;
    }
    target.host = hostPort.host;
    target.port = hostPort.port;

    QString path = rest.mid(authorityEnd);
    // The fragment is cut before encoding, which would otherwise turn its "#" into "%23" and send
    // it along.
    if (const qsizetype fragment = path.indexOf(u'#'); fragment >= 0)
        path.truncate(fragment);
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    // Blanks, line breaks and other bytes outside the URL's alphabet would end
    // the request line early or start a header of their own.
    target.path = percentEncoded(path);
    return target;
}

GetUrlRequest::Route GetUrlRequest::route(const Target& target, const std::optional<QString>& proxyHost,
                                          quint16 proxyPort)
{
    // The proxy entry may carry its own port, as in "proxy:8080"; proxyPort serves when it has
    // none. Its refusal is returned in the Route.
    if (proxyHost)
        return splitHostPort(*proxyHost, proxyPort);
    return {target.host, target.port, QString()};
}

QByteArray GetUrlRequest::connectRequest(const Target& target)
{
    // toAce() gives the ASCII form of an international name and is empty for a name it cannot
    // convert; the name then goes out as UTF-8.
    QByteArray authority = QUrl::toAce(target.host);
    if (authority.isEmpty())
        authority = target.host.toUtf8();
    // CONNECT names the port even when it is the default one, unlike the Host header in build().
    authority += ':' + QByteArray::number(target.port);
    return "CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority +
           "\r\nUser-Agent: Lanterna-32Bit\r\n\r\n";
}

QByteArray GetUrlRequest::build(const Target& target, bool viaProxy)
{
    // A virtual-hosting server picks the site by this header, and builds its
    // redirects from it.
    QByteArray host = QUrl::toAce(target.host);
    if (host.isEmpty())
        host = target.host.toUtf8();
    if (target.port != (target.secure ? kHttpsPort : kHttpPort))
        host += ':' + QByteArray::number(target.port);
    const QByteArray requestTarget = viaProxy ? QByteArray(kScheme) + host + target.path : target.path;
    return "GET " + requestTarget + " HTTP/1.0\r\n" + "User-Agent: Lanterna-32Bit\r\n" + "Host: " + host +
           "\r\n" + "Accept: " + kAccept + "\r\n" + "\r\n";
}

QString GetUrlRequest::normalized(const QString& url)
{
    const auto once = [](const QString& text) {
        return QUrl(text)
            .adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments)
            .toString(QUrl::FullyEncoded);
    };
    // QUrl drops one of a run of slashes per pass, so the form of a page
    // redirected to itself would change each time: passes go on while they
    // shorten the text.
    QString form = once(url);
    for (QString next = once(form); next.size() < form.size(); next = once(form))
        form = next;
    return form;
}

QString GetUrlRequest::redirectTarget(const QString& fromUrl, const QByteArray& header)
{
    const HttpReplyHead head = HttpReplyHead::parse(header);
    static constexpr int kRedirects[] = {301, 302, 303, 307, 308};
    if (std::find(std::begin(kRedirects), std::end(kRedirects), head.statusCode) == std::end(kRedirects))
        return {};
    const QString location = head.field(u"Location");
    if (location.isEmpty())
        return {};
    return normalized(QUrl(fromUrl).resolved(QUrl(location)).toString(QUrl::FullyEncoded));
}
