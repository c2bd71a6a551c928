#include "identd/IdentProtocol.h"

#include <gtest/gtest.h>

namespace {
using State = IdentProtocol::Request::State;

// By default the client may still send more, so an unfinished line is Incomplete and not yet
// Malformed.
IdentProtocol::Request parse(const QByteArray& bytes, bool peerClosed = false)
{
    return IdentProtocol::parseRequest(bytes, peerClosed);
}
} // namespace

TEST(IdentProtocolTest, ParsesAPortPairEndedByALineEnd)
{
    struct Case {
        QByteArray received;
        bool peerClosed;
        State state;
        QByteArray portPair;
        quint16 serverPort = 0;
        quint16 clientPort = 0;
    };
    const Case cases[] = {
        {"6191, 23\r\n", false, State::WellFormed, "6191, 23", 6191, 23},
        {"6191,23\n", false, State::WellFormed, "6191,23", 6191, 23},
        {"  6191 \t,  23  \r\n", false, State::WellFormed, "6191 \t,  23", 6191, 23},
        {"1,65535\r\n", false, State::WellFormed, "1,65535", 1, 65535},
        {"00080,00023\r\n", false, State::WellFormed, "00080,00023", 80, 23},
        {"6191, 23\r\nmore lines\r\n", false, State::WellFormed, "6191, 23", 6191, 23},
        // Not there yet: a piece without its line end waits for more.
        {"", false, State::Incomplete, ""},
        {"6191, 2", false, State::Incomplete, ""},
        {"6191, 23\r", false, State::Incomplete, ""},
        {QByteArray(1000, ' '), false, State::Incomplete, ""},
        // A client that has stopped sending has no more to come.
        {"6191, 23", true, State::Malformed, ""},
        {"6191 23\r\n", false, State::Malformed, ""},
        {", 23\r\n", false, State::Malformed, ""},
        {"6191,\r\n", false, State::Malformed, ""},
        {"0, 23\r\n", false, State::Malformed, ""},
        {"6191, 0\r\n", false, State::Malformed, ""},
        {"6191, 70000\r\n", false, State::Malformed, ""},
        {"6191, 123456\r\n", false, State::Malformed, ""},
        {"6191, 23x\r\n", false, State::Malformed, ""},
        {"-1, 23\r\n", false, State::Malformed, ""},
        {"6191,, 23\r\n", false, State::Malformed, ""},
        {"6191\r\n, 23\r\n", false, State::Malformed, ""},
        {"6191,\r23\r\n", false, State::Malformed, ""},
        {QByteArray("6191,\0 23\r\n", 11), false, State::Malformed, ""},
        {QByteArray(1001, ' '), false, State::Malformed, ""},
        {QByteArray(996, ' ') + "1, 23\r\n", false, State::Malformed, ""},
        {QByteArray(995, ' ') + "1, 23\r\n", false, State::WellFormed, "1, 23", 1, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received.left(40).toStdString());
        const IdentProtocol::Request request = parse(c.received, c.peerClosed);
        EXPECT_EQ(request.state, c.state);
        EXPECT_EQ(request.portPair, c.portPair);
        EXPECT_EQ(request.serverPort, c.serverPort);
        EXPECT_EQ(request.clientPort, c.clientPort);
    }
}

TEST(IdentProtocolTest, ReplyEchoesThePairWithTheSuffixOfTheResponseType)
{
    const IdentProtocol::Request request = parse("6191, 23\r\n");
    // The position in this array is the response type. The last entry, 5, lies past the known
    // types: the pair goes back with no suffix, but still with its line end.
    const char* expected[] = {
        "6191, 23 : USERID : UNIX, US-ASCII : user\r\n",
        "6191, 23 : ERROR : INVALID-PORT\r\n",
        "6191, 23 : ERROR : NO-USER\r\n",
        "6191, 23 : ERROR : HIDDEN-USER\r\n",
        "6191, 23 : ERROR : UNKNOWN-ERROR\r\n",
        "6191, 23\r\n",
    };
    for (int type = 0; type < 6; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(IdentProtocol::reply(request, type, "user"), QByteArray(expected[type]));
    }
}

// The user name is free text from the configuration, so it must not be able to break the reply
// line or make it endless.
TEST(IdentProtocolTest, UserNameGoesOutAsOneLineOfPrintableAscii)
{
    const IdentProtocol::Request request = parse("1,2\r\n");
    // One question mark replaces each unsuitable character: CR and LF give two, the tab one, and
    // the accented letter one, although it takes two bytes in UTF-8.
    EXPECT_EQ(IdentProtocol::reply(request, IdentProtocol::UserId, "a\r\nb\tc\u00e9"),
              "1,2 : USERID : UNIX, US-ASCII : a??b?c?\r\n");
    const QByteArray longName = IdentProtocol::reply(request, IdentProtocol::UserId, QString(600, 'x'));
    // The fixed part of the reply has no small x, so the count is exactly the length of the name
    // that was kept.
    EXPECT_EQ(longName.count('x'), IdentProtocol::kMaxUserNameLength);
}

// There is no valid pair to echo, so "0 , 0" takes its place, and the configured response type has
// no say.
TEST(IdentProtocolTest, MalformedRequestGetsInvalidPortWhateverTheType)
{
    const IdentProtocol::Request request = parse("hello\r\n");
    for (int type : {0, 2, 4})
        EXPECT_EQ(IdentProtocol::reply(request, type, "user"), "0 , 0 : ERROR : INVALID-PORT\r\n");
}

// The address is a number in host byte order: 0x7F000001 is 127.0.0.1. A peer whose address is not
// known is passed as nullopt and named in words. For a well-formed request the raw bytes are not
// added to the line.
TEST(IdentProtocolTest, LogLineHasTheTimeThePeerAndTheReply)
{
    const QDateTime time(QDate(1998, 3, 2), QTime(9, 5, 7));
    const IdentProtocol::Request request = parse("6191, 23\r\n");
    const QByteArray reply = IdentProtocol::reply(request, 0, "user");
    EXPECT_EQ(IdentProtocol::logLine(time, 0x7F000001, reply, request, "6191, 23\r\n"),
              "Mon, 02 Mar 1998 09:05:07 IP: 127.0.0.1 - 6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
    EXPECT_EQ(
        IdentProtocol::logLine(time, std::nullopt, reply, request, "6191, 23\r\n"),
        "Mon, 02 Mar 1998 09:05:07 IP: requester unknown - 6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
}

TEST(IdentProtocolTest, MalformedRequestIsLoggedOnOneLineWithItsBytesEscaped)
{
    const QDateTime time(QDate(2026, 12, 18), QTime(23, 59, 59));
    // The first line, "1,", lacks its second port, which makes the request malformed. What follows
    // imitates a log entry of its own and adds a quote, a backslash and a terminal sequence.
    const QByteArray received("1,\r\nSun, 01 Jan 2023 IP: 6.6.6.6 - \"fake\\\x1b[2J\r\n");
    const IdentProtocol::Request request = parse(received);
    const QString line =
        IdentProtocol::logLine(time, 0x0A000001, IdentProtocol::reply(request, 0, "user"), request, received);
    // The line breaks are escaped, so the imitation stays inside the one real entry. Quote and
    // backslash are escaped too, as \x22 and \x5c, so neither can be taken for the closing quote
    // or for the start of an escape.
    EXPECT_EQ(line, "Fri, 18 Dec 2026 23:59:59 IP: 10.0.0.1 - 0 , 0 : ERROR : INVALID-PORT (request "
                    "\"1,\\x0d\\x0aSun, 01 Jan 2023 IP: 6.6.6.6 - \\x22fake\\x5c\\x1b[2J\\x0d\\x0a\")\r\n");

    // 5000 line feeds are cut to kMaxLoggedBytes before they are escaped, and the dots show that
    // something was left out. The only real line feed is the one that ends the entry.
    const QString flood = IdentProtocol::logLine(time, 0x0A000001, "0 , 0 : ERROR : INVALID-PORT\r\n",
                                                 request, QByteArray(5000, '\n'));
    EXPECT_EQ(flood.count("\\x0a"), IdentProtocol::kMaxLoggedBytes);
    EXPECT_TRUE(flood.endsWith("...\")\r\n"));
    EXPECT_EQ(flood.count('\n'), 1);
}
