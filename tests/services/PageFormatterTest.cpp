// The two views of a web server's reply: the full text and the plain text.
#include "services/PageFormatter.h"

#include <gtest/gtest.h>

namespace {
// Feeds raw reply bytes to `PageFormatter` and compares what comes out: `body` gives the bytes
// after the header block, `format` gives a full and a plain text for display. Tables cover markup,
// charsets and line ends, and single tests cover chunked coding, deep nesting and large pages. A
// last test joins random scraps of markup and checks the rules that both texts must keep for
// whatever input. This helper serves the tests that look at the plain text alone.
QString plain(const QByteArray& reply)
{
    return PageFormatter::format(reply).plainText;
}
} // namespace

TEST(PageFormatterTest, PlainTextOfPagesAndReplies)
{
    struct Case {
        const char* name;
        QByteArray reply;
        QString plain;
    };
    // A tag, comment or declaration leaves two blanks. In the doctype case the declaration,
    // `<html>` and `<body>` give six blanks before the x, and the two end tags give four after it.
    // The reply with a NUL needs its length of 7 spelled out, or it would end at the NUL, and its
    // literal is split because the c would otherwise be read as a hex digit of `\x01`.
    const Case cases[] = {
        {"two blanks per tag", "<b>bold</b> text", "  bold   text"},
        {"header block dropped", "HTTP/1.0 200 OK\r\nA: b\r\n\r\n<p>x</p>", "  x  "},
        {"LF-only header", "HTTP/1.0 200 OK\nA: b\n\nbody", "body"},
        {"a Link header cannot swallow the blank line",
         "HTTP/1.0 200 OK\r\nLink: <http://x/>; rel=next\r\n\r\nbody", "body"},
        {"no header without H", "<html>x</html>", "  x  "},
        {"plain text starting with H loses its first paragraph", "Hello\r\n\r\nWorld", "World"},
        {"line ends", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"controls blanked, bytes after NUL kept",
         QByteArray("a\0b\x01"
                    "c\tz",
                    7),
         "a b c\tz"},
        {"a lone less-than is text", "1 < 2", "1 < 2"},
        {"a quoted > stays in its tag", "<a title=\"x>y\">link</a>", "  link  "},
        {"a comment holding >", "a<!-- x > y -->b", "a  b"},
        {"entities", "&amp; &lt;tag&gt; &#233;", "& <tag> \u00e9"},
        {"script and style dropped", "a<script>if (1 < 2) x();</script>b<style>p{}</style>c", "a    b    c"},
        // The parser skips the blanks between the declaration and the first element.
        {"doctype", "<!DOCTYPE html>\n<html><body>x</body></html>", "      x    "},
        {"void element", "a<br>b<br/>c", "a  b  c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plain(c.reply).toStdString(), c.plain.toStdString());
    }
}

TEST(PageFormatterTest, FullTextKeepsHeadersAndTags)
{
    // The literal is split after `\x7f` because the b would count as one more hex digit.
    // `fullText` turns LF into CR LF and the control character into a blank, while `body` hands
    // back the bytes untouched.
    const QByteArray reply = "HTTP/1.0 200 OK\nContent-Type: text/html\n\n<p>a\x7f"
                             "b</p>";
    EXPECT_EQ(PageFormatter::format(reply).fullText,
              "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>a b</p>");
    EXPECT_EQ(PageFormatter::body(reply), "<p>a\x7f"
                                          "b</p>");
}

TEST(PageFormatterTest, DecodesByTheDeclaredCharsetOrTheBytes)
{
    struct Case {
        const char* name;
        QByteArray reply;
        QString plain;
    };
    // The byte 0xE9 before a blank is no valid UTF-8 sequence, so that reply is read as Latin-1,
    // where it is é. A lone 0x85 goes the same way and becomes a C1 control, which is then
    // blanked. In the meta case the two leading blanks are the tag's own.
    const Case cases[] = {
        {"header charset",
         "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=windows-1252\r\n\r\n\x80 caf\xe9",
         "\u20ac caf\u00e9"},
        {"meta charset", "<meta charset=\"windows-1252\">\x93q\x94", "  \u201cq\u201d"},
        {"valid UTF-8", "caf\xc3\xa9", "caf\u00e9"},
        {"invalid UTF-8 is Latin-1", "caf\xe9 \xff", "caf\u00e9 \u00ff"},
        {"C1 controls of Latin-1 blanked", "a\x85z", "a z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plain(c.reply), c.plain);
    }
}

TEST(PageFormatterTest, UndoesChunkedCodingAndKeepsABrokenOneAsItCame)
{
    const QByteArray header = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal and may carry an extension: 5 bytes "hello", then 6 bytes "
    // world" with `;x=y` passed over, then the closing 0. In the last check "zz" is no size, so
    // the body stays as it came.
    const QByteArray reply = header + "5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n";
    EXPECT_EQ(PageFormatter::body(reply), "hello world");
    EXPECT_EQ(PageFormatter::format(reply).plainText, "hello world");
    EXPECT_EQ(PageFormatter::body(header + "zz\r\nhello"), "zz\r\nhello");
}

TEST(PageFormatterTest, TextDeeplyNestedIsKept)
{
    // The parser limits nesting when it is told not to imply elements; the
    // text past that depth must still come out.
    QByteArray page;
    for (int i = 0; i < 300; ++i)
        page += "<div>";
    page += "deep";
    for (int i = 0; i < 300; ++i)
        page += "</div>";
    page += "after";
    const QString text = plain(page);
    EXPECT_TRUE(text.contains("deep"));
    EXPECT_TRUE(text.endsWith("after"));
    // 300 start tags and 300 end tags at two blanks each make 1200, so tags past the parser's
    // depth limit must count like the others.
    EXPECT_EQ(text.count(' '), 300 * 4);
}

TEST(PageFormatterTest, ManyImpliedAndClosedElementsStayLinear)
{
    // Paragraphs closed by the next one, and list items never closed.
    QByteArray page;
    // The exact counts show that no text is lost or given twice. Time is not measured here; work
    // growing with the square of the 20000 rounds would show as a very slow test.
    for (int i = 0; i < 20000; ++i)
        page += "<p>para<li>item";
    const QString text = plain(page);
    EXPECT_EQ(text.count(QStringLiteral("para")), 20000);
    EXPECT_EQ(text.count(QStringLiteral("item")), 20000);
}

TEST(PageFormatterTest, MangledPagesStillGiveCleanText)
{
    // Pieces of markup cut and joined at random: whatever the parser makes of
    // them, the texts keep CR LF line ends and no control characters.
    const QByteArray pieces[] = {"<",         ">",    "</",   "<!--",      "-->",     "<p",   "<script>",
                                 "</script>", "&amp", "&#0;", "&#x1;",     "\r",      "\n",   "\r\n",
                                 "\0",        "\x85", "\xc3", "\xa9",      "\"",      "'",    "<br/",
                                 "H",         "text", "<?x",  "<!DOCTYPE", "\x1b[2J", "&#13;"};
    // A fixed seed gives the same pages on each run, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    // The product wraps at 32 bits, which is well defined for an unsigned type. Callers take the
    // upper 16 bits, since the low bits of such a generator repeat after short periods.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 3000; ++round) {
        QByteArray page;
        // The shifted value is at most 65535 and fits an int; the remainder gives 0 to 39 pieces,
        // so empty pages are tried too.
        const int count = static_cast<int>(next() >> 16) % 40;
        for (int i = 0; i < count; ++i) {
            const QByteArray& piece = pieces[(next() >> 16) % std::size(pieces)];
            // The piece written as "\0" becomes an empty `QByteArray`, because it is read as a C
            // string. It stands for one NUL byte, which is put in here.
            page += piece.isEmpty() ? QByteArray(1, '\0') : piece;
        }
        const PageFormatter::Page result = PageFormatter::format(page);
        for (const QString* text : {&result.fullText, &result.plainText}) {
            for (qsizetype i = 0; i < text->size(); ++i) {
                const char16_t c = text->at(i).unicode();
                // A CR counts as a line end only with an LF after it, and an LF only with a CR
                // before it, so a lone one of either fails. Tab is the one other control character
                // let through; 0x7F to 0x9F are refused.
                const bool lineEnd = (c == u'\r' && i + 1 < text->size() && text->at(i + 1) == u'\n') ||
                                     (c == u'\n' && i > 0 && text->at(i - 1) == u'\r');
                ASSERT_FALSE((c < 0x20 && c != u'\t' && !lineEnd) || (c >= 0x7F && c <= 0x9F))
                    << "round " << round << " at " << i << ": " << page.toHex().toStdString();
            }
        }
    }
}
