// The status and header fields read from a reply's header block.
#include "services/HttpReplyHead.h"

#include <gtest/gtest.h>

using Fields = QList<std::pair<QString, QString>>;

TEST(HttpReplyHeadTest, ReadsTheStatusAndEveryFieldInOrder)
{
    struct Case {
        QByteArray header;
        int code;
        QString text;
        Fields fields;
    } const cases[] = {
        {"HTTP/1.1 200 OK\r\nServer: nginx\r\nContent-Length: 5\r\n",
         200,
         "OK",
         {{"Server", "nginx"}, {"Content-Length", "5"}}},
        // LF line ends, a reason of several words, blanks around values.
        {"HTTP/1.0 301 Moved Permanently\nLocation:   /new/  \n",
         301,
         "Moved Permanently",
         {{"Location", "/new/"}}},
        // A field given twice stays twice; a folded line continues its field.
        {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nX-Long: one\r\n  two\r\n",
         200,
         "OK",
         {{"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}, {"X-Long", "one two"}}},
        {"HTTP/1.1 204\r\nDate: x\r\n", 204, "", {{"Date", "x"}}},
        // Values are UTF-8, as servers write them; a line without a name is passed over.
        {"HTTP/1.1 200 OK\r\nX-Name: caf\xc3\xa9\r\n: nameless\r\ngarbage\r\n",
         200,
         "OK",
         {{"X-Name", "caf\u00e9"}}},
        // Not an HTTP status line: no status and no fields.
        {"<html>\r\nServer: no\r\n", 0, "", {}},
        {"HTTP/1.1 abc Odd\r\nA: b\r\n", 0, "Odd", {{"A", "b"}}},
        {"", 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        const HttpReplyHead head = HttpReplyHead::parse(c.header);
        EXPECT_EQ(head.statusCode, c.code);
        EXPECT_EQ(head.statusText, c.text);
        EXPECT_EQ(head.fields, c.fields);
    }
}

TEST(HttpReplyHeadTest, AFieldIsFoundByItsNameInAnyLetterCase)
{
    const HttpReplyHead head =
        HttpReplyHead::parse("HTTP/1.1 302 Found\r\nlocation: first\r\nLOCATION: second\r\nEmpty:\r\n");
    EXPECT_EQ(head.field(u"Location"), "first");
    EXPECT_EQ(head.field(u"empty"), "");
    EXPECT_EQ(head.field(u"Missing"), "");
}
