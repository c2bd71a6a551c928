// How a URL is split, routed and turned into the request line and headers.
#include "services/GetUrlRequest.h"

#include <gtest/gtest.h>

TEST(GetUrlRequestTest, SplitsTheUrlIntoHostPortAndEncodedPath)
{
    struct Case {
        QString url;
        QString host;
        quint16 port;
        QByteArray path;
    };
    const Case cases[] = {
        {"http://www.example.com", "www.example.com", 80, "/"},
        {"http://host/", "host", 80, "/"},
        {"http://host:8080/a/b.html", "host", 8080, "/a/b.html"},
        {"http://host:/x", "host", 80, "/x"},
        // The authority ends at the query or fragment too, and the fragment is never sent.
        {"http://host?q=1", "host", 80, "/?q=1"},
        {"http://host#top", "host", 80, "/"},
        {"http://host/p?a=b&c=d#frag", "host", 80, "/p?a=b&c=d"},
        {"http://host/already%20encoded", "host", 80, "/already%20encoded"},
        // Blanks, line breaks and non-ASCII text cannot reach the wire raw.
        {"http://host/a b", "host", 80, "/a%20b"},
        {"http://host/x\r\nEvil: yes", "host", 80, "/x%0D%0AEvil:%20yes"},
        {"http://host/caf\u00e9", "host", 80, "/caf%C3%A9"},
        {"https://host/s", "host", 443, "/s"},
        {"https://host:8443", "host", 8443, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const GetUrlRequest::Target target = GetUrlRequest::parse(c.url);
        EXPECT_EQ(target.refusal, QString());
        EXPECT_EQ(target.host, c.host);
        EXPECT_EQ(target.port, c.port);
        EXPECT_EQ(target.path, c.path);
    }
}

TEST(GetUrlRequestTest, RefusesWhatCannotBeFetched)
{
    struct Case {
        QString url;
        QString refusal;
    };
    const QString httpRequired = "Please, http address required:\n\nhttp://...";
    const QString badPort = "is not a number from 1 to 65535";
    const Case cases[] = {
        {"", httpRequired},
        {"HTTP://host/", httpRequired},
        {"ftp://host/", httpRequired},
        {"HTTPS://host/", httpRequired},
        {"www.example.com", httpRequired},
        {"http://user:secret@host/", "A user name or password in the URL is not accepted."},
        {"http://user@host/", "A user name or password in the URL is not accepted."},
        {"http:///path", "The host name is missing."},
        {"http://ho st/", "The host name may not hold blanks or control characters."},
        {"http://ho\rst/", "The host name may not hold blanks or control characters."},
        {"http://host:0/", badPort},
        {"http://host:65536/", badPort},
        {"http://host:80x/", badPort},
        {"http://host:+80/", badPort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_TRUE(GetUrlRequest::parse(c.url).refusal.contains(c.refusal))
            << GetUrlRequest::parse(c.url).refusal.toStdString();
    }
}

TEST(GetUrlRequestTest, RoutesDirectOrThroughTheProxyWhosePortWins)
{
    const GetUrlRequest::Target target = GetUrlRequest::parse("http://site:8080/x");
    struct Case {
        std::optional<QString> proxy;
        quint16 proxyPort;
        QString host;
        quint16 port;
        QString refusal;
    };
    const Case cases[] = {
        {std::nullopt, 3128, "site", 8080, ""},
        {QString("proxy"), 3128, "proxy", 3128, ""},
        {QString("proxy:8888"), 3128, "proxy", 8888, ""},
        {QString(""), 3128, "", 3128, "The host name is missing."},
        {QString("proxy:99999"), 3128, "proxy", 3128, "The port \"99999\" is not a number from 1 to 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy.value_or("direct").toStdString());
        const GetUrlRequest::Route route = GetUrlRequest::route(target, c.proxy, c.proxyPort);
        EXPECT_EQ(route.refusal, c.refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(route.host, c.host);
            EXPECT_EQ(route.port, c.port);
        }
    }
}

TEST(GetUrlRequestTest, BuildsTheRequestWithTheRealHostHeader)
{
    const QByteArray tail = "User-Agent: Lanterna-32Bit\r\n";
    const QByteArray accept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n\r\n";
    EXPECT_EQ(GetUrlRequest::build(GetUrlRequest::parse("http://a.test/p?q#f"), false),
              "GET /p?q HTTP/1.0\r\n" + tail + "Host: a.test\r\n" + accept);
    EXPECT_EQ(GetUrlRequest::build(GetUrlRequest::parse("http://a.test:8080"), false),
              "GET / HTTP/1.0\r\n" + tail + "Host: a.test:8080\r\n" + accept);
    EXPECT_EQ(GetUrlRequest::build(GetUrlRequest::parse("https://a.test/"), false),
              "GET / HTTP/1.0\r\n" + tail + "Host: a.test\r\n" + accept);
    EXPECT_EQ(GetUrlRequest::build(GetUrlRequest::parse("https://a.test:80/"), false),
              "GET / HTTP/1.0\r\n" + tail + "Host: a.test:80\r\n" + accept);
    // Through a proxy the request line carries the absolute URL.
    EXPECT_EQ(GetUrlRequest::build(GetUrlRequest::parse("http://a.test:8080/x y"), true),
              "GET http://a.test:8080/x%20y HTTP/1.0\r\n" + tail + "Host: a.test:8080\r\n" + accept);
}

TEST(GetUrlRequestTest, AsksAProxyForATunnelToTheHostAndPort)
{
    EXPECT_EQ(GetUrlRequest::connectRequest(GetUrlRequest::parse("https://a.test/x")),
              "CONNECT a.test:443 HTTP/1.0\r\nHost: a.test:443\r\nUser-Agent: Lanterna-32Bit\r\n\r\n");
}

TEST(GetUrlRequestTest, FindsWhereARedirectPoints)
{
    const QString from = "http://a.test:8080/dir/page.html?q=1#top";
    struct Case {
        QByteArray header;
        QString target;
    } const cases[] = {
        {"HTTP/1.1 301 Moved Permanently\r\nLocation: http://b.test/x\r\n\r\n", "http://b.test/x"},
        {"HTTP/1.0 302 Found\r\nlocation:  other.html \r\n\r\n", "http://a.test:8080/dir/other.html"},
        {"HTTP/1.1 303 See Other\nLocation: /root?a=b\n\n", "http://a.test:8080/root?a=b"},
        {"HTTP/1.1 307 Temporary Redirect\r\nLocation: ../up#frag\r\n\r\n", "http://a.test:8080/up"},
        {"HTTP/1.1 308 Permanent Redirect\r\nLocation: //c.test/p q\r\n\r\n", "http://c.test/p%20q"},
        {"HTTP/1.1 308 Permanent Redirect\r\nLocation: https://d.test/\r\n\r\n", "https://d.test/"},
        // Not redirects, or redirects that point nowhere.
        {"HTTP/1.1 200 OK\r\nLocation: /elsewhere\r\n\r\n", ""},
        {"HTTP/1.1 304 Not Modified\r\nLocation: /elsewhere\r\n\r\n", ""},
        {"HTTP/1.1 300 Multiple Choices\r\nLocation: /elsewhere\r\n\r\n", ""},
        {"HTTP/1.1 301 Moved Permanently\r\n\r\n", ""},
        {"HTTP/1.1 301 Moved Permanently\r\nLocation:\r\n\r\n", ""},
        {"HTTP/1.1 3010 Odd\r\nLocation: /x\r\n\r\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        EXPECT_EQ(GetUrlRequest::redirectTarget(from, c.header), c.target);
    }
    // A page named two ways is one page to the loop check.
    EXPECT_EQ(GetUrlRequest::normalized("http://a.test/x/../y#f"),
              GetUrlRequest::normalized("http://a.test/y"));
    // The normal form is its own normal form, so a page that redirects to
    // itself is seen as a loop at once, however many slashes its path has.
    for (const QString url :
         {"http://a.test////up", "http://a.test/a//b///c/", "http://a.test/x/..//..///y"}) {
        SCOPED_TRACE(url.toStdString());
        const QString form = GetUrlRequest::normalized(url);
        EXPECT_EQ(GetUrlRequest::normalized(form), form);
        const QByteArray selfRedirect = "HTTP/1.1 302 Found\r\nLocation: " + url.toUtf8() + "\r\n\r\n";
        EXPECT_EQ(GetUrlRequest::redirectTarget(form, selfRedirect), form);
    }
}
