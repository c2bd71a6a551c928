/*
 * Checks the text rules of a whois exchange without any network: how a query becomes a request
 * line, how the header and an answer are written, and how reply chunks are prepared for display.
 * Line end conversion works chunk by chunk, and the caller carries a flag from one call to the
 * next so that a CR LF split between chunks counts once.
 */
#include "services/WhoisProtocol.h"

#include <QList>
#include <gtest/gtest.h>

TEST(WhoisProtocol, RequestIsTheQueryOrQueryAtHostAndNeverCutShort)
{
    const QString query255(255, 'q');
    const QString host256(256, 'h');
    // The host enters the request only in the proxy form; without a proxy it is ignored. The
    // non-ASCII query goes out as UTF-8, and its literal is split because the hex escape would
    // otherwise swallow the "c" that follows.
    const struct {
        QString query;
        QString host;
        bool proxy;
        QByteArray expected;
    } cases[] = {
        {"help", "whois.iana.org", false, "help\r\n"},
        {"example.com", "whois.iana.org", true, "example.com@whois.iana.org\r\n"},
        // The proxy form names the whois host even when another server is asked.
        {"whois-servers", "whois.iana.org", true, "whois-servers@whois.iana.org\r\n"},
        {QString::fromUtf8("b\xc3\xbc"
                           "cher.de"),
         "h", false,
         "b\xc3\xbc"
         "cher.de\r\n"},
        // 255 + 1 + 256 + 2 bytes: more than the 320 a fixed buffer held.
        {query255, host256, true, query255.toLatin1() + '@' + host256.toLatin1() + "\r\n"},
    };
    for (const auto& c : cases) {
        const QByteArray request = WhoisProtocol::request(c.query, c.host, c.proxy);
        EXPECT_EQ(request, c.expected) << c.query.left(20).toStdString();
    }
    EXPECT_EQ(WhoisProtocol::request(query255, host256, true).size(), 514);
}

TEST(WhoisProtocol, HeaderNamesTheProxyOnlyWhenOneIsUsed)
{
    EXPECT_EQ(WhoisProtocol::header("help", "whois.iana.org", ""),
              "[Query: help, Server: whois.iana.org]\r\n\r\n");
    EXPECT_EQ(WhoisProtocol::header("a.test", "whois.iana.org", "proxy.lan"),
              "[Query: a.test, Server: whois.iana.org, Proxy: proxy.lan]\r\n\r\n");
    // A query holding "%1" is shown as typed, not filled in again.
    EXPECT_EQ(WhoisProtocol::header("%1%2", "s", ""), "[Query: %1%2, Server: s]\r\n\r\n");
}

TEST(WhoisProtocol, AnswerEndsWithCrLf)
{
    EXPECT_EQ(WhoisProtocol::answer("yes"), "yes\r\n");
    // An empty answer still sends a line end, so the server gets a complete line.
    EXPECT_EQ(WhoisProtocol::answer(""), "\r\n");
}

TEST(WhoisProtocol, LineEndsOfAChunkBecomeCrLf)
{
    // A pair stays one line end, while a lone CR or LF becomes CR LF. In "a\n\rb" the order is
    // reversed, so both count and two line ends result. The NUL case needs its explicit length,
    // since the literal would otherwise stop at the NUL; the byte is dropped.
    const struct {
        QByteArray chunk;
        QByteArray expected;
    } cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\r\rb", "a\r\n\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        // The first chunk of a reply: a leading LF and a trailing CR are lone ones.
        {"\nx", "\r\nx"},
        {"x\r", "x\r\n"},
        {"\r\n", "\r\n"},
        {"", ""},
        {QByteArray("a\0b", 3), "ab"},
        {"caf\xc3\xa9?", "caf\xc3\xa9?"},
    };
    for (const auto& c : cases) {
        bool endedWithCR = false;
        EXPECT_EQ(WhoisProtocol::convertLineEnds(c.chunk, &endedWithCR), c.expected) << c.chunk.toStdString();
    }
}

TEST(WhoisProtocol, ACrLfSplitBetweenChunksIsOneLineEnd)
{
    // A CR at the end of a chunk is written as CR LF at once, and the flag makes the next chunk
    // drop one leading LF: "a\r" then "\nb" gives "a\r\n" plus "b". An empty chunk in between must
    // leave the flag set.
    const struct {
        QList<QByteArray> chunks;
        QByteArray expected;
    } cases[] = {
        {{"a\r", "\nb"}, "a\r\nb"},
        {{"a\r", "", "\nb"}, "a\r\nb"},
        {{"a\r", "\n\nb"}, "a\r\n\r\nb"},
        {{"a\r", "b\r"}, "a\r\nb\r\n"},
        {{"a\n", "\nb"}, "a\r\n\r\nb"},
    };
    for (const auto& c : cases) {
        // The flag starts false for each reply and must be kept across all its chunks.
        bool endedWithCR = false;
        QByteArray out;
        for (const QByteArray& chunk : c.chunks)
            out += WhoisProtocol::convertLineEnds(chunk, &endedWithCR);
        EXPECT_EQ(out, c.expected) << c.chunks.join('|').toStdString();
    }
}

TEST(WhoisProtocol, AQuestionMarkAnywhereInAChunkAsks)
{
    EXPECT_TRUE(WhoisProtocol::asksQuestion("Show all records? "));
    EXPECT_TRUE(WhoisProtocol::asksQuestion("?"));
    EXPECT_FALSE(WhoisProtocol::asksQuestion("domain: example.com\r\n"));
}
