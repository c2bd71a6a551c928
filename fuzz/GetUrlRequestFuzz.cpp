// The URL parser and the requests built from a URL. Whatever the URL holds,
// the request is the request line and its headers, each a line of its own, so
// that no URL can end the request line early or add a header; and the URLs a
// redirect leads to are in the form two spellings of a page compare in. The
// input is a proxy, a URL a reply may redirect to, then the URL.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "services/GetUrlRequest.h"

#include <QList>
#include <algorithm>

using FuzzCheck::require;

namespace {

// The lines of a request up to its empty line, which must end it.
QList<QByteArray> requestLines(const QByteArray& request)
{
    require(request.endsWith("\r\n\r\n"), "a request ends in an empty line");
    QList<QByteArray> lines = request.chopped(4).split('\n');
    for (QByteArray& line : lines) {
        if (&line != &lines.last()) {
            require(line.endsWith('\r'), "request lines end in CR LF");
            line.chop(1);
        }
        require(
            std::none_of(line.begin(), line.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }),
            "a request line holds no control character");
    }
    return lines;
}

void checkRequest(const GetUrlRequest::Target& target, bool viaProxy)
{
    const QList<QByteArray> lines = requestLines(GetUrlRequest::build(target, viaProxy));
    require(lines.size() == 4, "a request is its request line and three headers");
    const QList<QByteArray> words = lines.first().split(' ');
    require(words.size() == 3 && words[0] == "GET" && words[2] == "HTTP/1.0",
            "the request line is GET TARGET HTTP/1.0");
    require(viaProxy ? words[1].startsWith("http://") : words[1].startsWith('/'),
            "the request target is the path, or the whole URL to a proxy");
    require(!words[1].contains('#'), "a fragment is never sent");

    const QList<QByteArray> tunnel = requestLines(GetUrlRequest::connectRequest(target));
    require(tunnel.size() == 3 && tunnel.first().startsWith("CONNECT ") && tunnel.first().count(' ') == 2,
            "a tunnel request is CONNECT AUTHORITY HTTP/1.0 and two headers");
}

void checkRedirect(const QString& url, const QString& location)
{
    const QByteArray header = "HTTP/1.0 302 Found\r\nLocation: " + location.toUtf8() + "\r\n";
    const QString target = GetUrlRequest::redirectTarget(url, header);
    if (target.isEmpty())
        return;
    require(!target.contains(u'#'), "a redirect target has no fragment");
    require(GetUrlRequest::normalized(target) == target, "a redirect target is in normal form");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const QString proxy = input.takeText();
    const auto proxyPort = static_cast<quint16>(input.takeInRange(1, 65535));
    const QString location = input.takeText();
    const QString url = input.restText();

    const GetUrlRequest::Target target = GetUrlRequest::parse(url);
    if (target.refusal.isEmpty()) {
        require(!target.host.isEmpty() && target.port != 0, "a URL that is fetched has a host and a port");
        checkRequest(target, false);
        checkRequest(target, true);
        checkRedirect(url, location);
    }
    const GetUrlRequest::Route route = GetUrlRequest::route(target, proxy, proxyPort);
    require(!route.refusal.isEmpty() || (!route.host.isEmpty() && route.port != 0),
            "a proxy that is used has a host and a port");
    return 0;
}
