// The IDENT server's request parser, reply and log line. What a client sends
// decides the request once its first line is whole; the reply is one line;
// the log line is one line whatever the client sent. The input is the reply's
// type and user name, then what the client sent.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "identd/IdentProtocol.h"

#include <algorithm>

using FuzzCheck::require;

namespace {

// Each search finds the first match, so requiring it in the last two places rules out an earlier
// one: "a\rb\r\n" fails because its first CR is at 1, not at 3.
bool isOneLine(QByteArrayView line)
{
    return line.endsWith("\r\n") && line.indexOf('\n') == line.size() - 1 &&
           line.indexOf('\r') == line.size() - 2;
}

// Takes the pair of a well-formed request only. Parsing it again with just a line end added must
// give identical bytes, so any blanks kept around the comma have to survive too.
void checkPortPair(const QByteArray& pair)
{
    const QList<QByteArray> ports = pair.split(',');
    require(ports.size() == 2, "a port pair has two ports");
    for (const QByteArray& port : ports) {
        bool ok = false;
        // Blanks around a number are allowed, but an empty or overflowing one leaves `ok` false.
        const int number = port.trimmed().toInt(&ok);
        require(ok && number >= 1 && number <= 65535, "a port is 1 to 65535");
    }
    const IdentProtocol::Request again = IdentProtocol::parseRequest(pair + "\r\n", false);
    require(again.state == IdentProtocol::Request::State::WellFormed && again.portPair == pair,
            "a port pair sent again reads the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const int type = input.takeByte() % 6;
    const QString userName = input.takeText();
    const QByteArray received = input.rest();

    using State = IdentProtocol::Request::State;
    // The two parses differ only in whether the client has closed, which may settle an unfinished
    // line but must not alter a settled one.
    const IdentProtocol::Request open = IdentProtocol::parseRequest(received, false);
    const IdentProtocol::Request closed = IdentProtocol::parseRequest(received, true);
    require(closed.state != State::Incomplete, "a request is decided once the client closes");
    if (open.state != State::Incomplete) {
        require(closed.state == open.state && closed.portPair == open.portPair,
                "a decided request stays decided when the client closes");
        // The tail is itself a request line, so a parser that read past the first line end, or
        // preferred the last line, would change its result here.
        const IdentProtocol::Request more = IdentProtocol::parseRequest(received + "1 , 2\r\n", false);
        require(more.state == open.state && more.portPair == open.portPair,
                "a decided request stays decided whatever follows");
    }
    if (open.state == State::WellFormed)
        checkPortPair(open.portPair);

    // `open` may still be incomplete, and even then its reply and log line must hold.
    for (const IdentProtocol::Request* request : {&open, &closed}) {
        const QByteArray reply = IdentProtocol::reply(*request, type, userName);
        require(isOneLine(reply), "the reply is one line");
        // The time and address are fixed, so a run depends on the input alone.
        const QString log = IdentProtocol::logLine(QDateTime(QDate(2027, 1, 1), QTime(12, 0)), 0x7F000001,
                                                   reply, *request, received);
        require(isOneLine(log.toLatin1()) && FuzzCheck::isCleanText(log, true),
                "the log line is one clean line");
    }
    const QString escaped = IdentProtocol::escaped(received, IdentProtocol::kMaxLoggedBytes);
    // DEL is excluded along with the control characters; an empty text passes.
    require(std::all_of(escaped.begin(), escaped.end(), [](QChar c) { return c >= u' ' && c < u'\x7f'; }),
            "escaped bytes are printable ASCII");
    return 0;
}
