/*
 * Turns received bytes into a request, a request into a reply line, and both into a log line.
 * parseRequest() isolates the first line and portPair() checks its grammar; the state in the
 * resulting Request then decides what reply() and logLine() produce. Nothing is kept between
 * calls: the caller gathers the bytes and passes all of them again until the state is no longer
 * Incomplete. logLine() expects the reply with its CR LF still on.
 */
#include "identd/IdentProtocol.h"

#include "identd/IdentTexts.h"

#include <QLocale>
#include <array>

namespace {

// Indexed by ResponseType, so the order must match the enum, from UserId at 0 to UnknownError at
// 4. Only the first entry is completed by a user name.
constexpr std::array<const char*, 5> kSuffixes{" : USERID : UNIX, US-ASCII : ", " : ERROR : INVALID-PORT",
                                               " : ERROR : NO-USER", " : ERROR : HIDDEN-USER",
                                               " : ERROR : UNKNOWN-ERROR"};

// Holds its own line end because reply() returns it as it stands.
constexpr const char* kRefusedReply = "0 , 0 : ERROR : INVALID-PORT\r\n";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a port at `at` into `value`, moving past it; false unless it is 1-65535.
bool takePort(QByteArrayView line, qsizetype& at, int& value)
{
    value = 0;
    const qsizetype start = at;
    // Stopping after five digits keeps the value at 99999 or less, so it cannot overflow.
    while (at < line.size() && isDigit(line[at]) && at - start < 5)
        value = value * 10 + (line[at++] - '0');
    // A sixth digit fails here: "123456" stops at 12345 with a digit still next. "65536" and "0"
    // fail the range, while "00080" passes as 80.
    return at > start && (at == line.size() || !isDigit(line[at])) && value >= 1 && value <= 65535;
}

void skipBlanks(QByteArrayView line, qsizetype& at)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
}

// Blanks around the pair are dropped but those inside are kept, as the reply repeats the pair: "
// 6193 , 23 " gives "6193 , 23", sliced from 1 up to 10.
std::optional<IdentProtocol::Request> portPair(QByteArrayView line)
{
    qsizetype at = 0;
    int serverPort = 0;
    int clientPort = 0;
    skipBlanks(line, at);
    const qsizetype first = at;
    if (!takePort(line, at, serverPort))
        return std::nullopt;
    skipBlanks(line, at);
    if (at == line.size() || line[at] != ',')
        return std::nullopt;
    ++at;
    skipBlanks(line, at);
    if (!takePort(line, at, clientPort))
        return std::nullopt;
    const qsizetype last = at;
    skipBlanks(line, at);
    // Anything but blanks after the second port refuses the whole line.
    if (at != line.size())
        return std::nullopt;
    return IdentProtocol::Request{IdentProtocol::Request::State::WellFormed,
                                  line.sliced(first, last - first).toByteArray(), quint16(serverPort),
                                  quint16(clientPort)};
}

QByteArray asciiName(const QString& userName)
{
    QByteArray name;
    const QString cut = userName.left(IdentProtocol::kMaxUserNameLength);
    name.reserve(cut.size());
    // Control characters become '?' too, so a name cannot break the reply into two lines. The loop
    // goes by UTF-16 units, so a character outside the basic plane gives two question marks.
    for (QChar c : cut)
        name += c.unicode() >= 0x20 && c.unicode() < 0x7F ? char(c.unicode()) : '?';
    return name;
}

} // namespace

IdentProtocol::Request IdentProtocol::parseRequest(QByteArrayView received, bool peerClosed)
{
    qsizetype end = received.indexOf('\n');
    if (end < 0) {
        if (received.size() > kMaxRequestBytes || peerClosed)
            return {Request::State::Malformed, {}};
        return {};
    }
    // Only one CR is taken off; the test for 0 keeps an empty line from reading before the buffer.
    if (end > 0 && received[end - 1] == '\r')
        --end;
    // Needed besides the check above, since an overlong line may arrive together with its LF: 1001
    // bytes and the LF end up here.
    if (end > kMaxRequestBytes)
        return {Request::State::Malformed, {}};
    const std::optional<Request> request = portPair(received.first(end));
    if (!request)
        return {Request::State::Malformed, {}};
    return *request;
}

QByteArray IdentProtocol::reply(const Request& request, int type, const QString& userName)
{
    if (request.state != Request::State::WellFormed)
        return kRefusedReply;
    QByteArray line = request.portPair;
    // The type comes from the settings as a plain number, so its range is checked before it
    // indexes the table.
    if (type >= 0 && type < int(kSuffixes.size()))
        line += kSuffixes[std::size_t(type)];
    if (type == UserId)
        line += asciiName(userName);
    return line + "\r\n";
}

QString IdentProtocol::logLine(const QDateTime& localTime, std::optional<quint32> peerAddress,
                               const QByteArray& reply, const Request& request, QByteArrayView received)
{
    // The highest byte comes first: 0x7F000001 is written as 127.0.0.1.
    QString line = peerAddress ? QString::fromLatin1(IdentTexts::kLogPeer)
                                     .arg(timeText(localTime), QStringLiteral("%1.%2.%3.%4")
                                                                   .arg(*peerAddress >> 24)
                                                                   .arg((*peerAddress >> 16) & 0xFF)
                                                                   .arg((*peerAddress >> 8) & 0xFF)
                                                                   .arg(*peerAddress & 0xFF))
                               : QString::fromLatin1(IdentTexts::kLogPeerUnknown).arg(timeText(localTime));
    // The reply's own CR LF also ends the log line.
    if (request.state == Request::State::WellFormed)
        return line + QString::fromLatin1(reply);
    // Takes off the reply's CR LF so that the refused request stays on the same line.
    line += QString::fromLatin1(reply.chopped(2));
    return line + QStringLiteral(" (request \"%1\")\r\n").arg(escaped(received, kMaxLoggedBytes));
}

QString IdentProtocol::escaped(QByteArrayView bytes, int maxBytes)
{
    QString text;
    // The limit counts input bytes, not characters written: 80 bytes can grow to 320 characters.
    const qsizetype shown = qMin<qsizetype>(bytes.size(), maxBytes);
    for (qsizetype i = 0; i < shown; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and come out as wrong hex.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Escaping the backslash as well keeps a client's literal "\x0a" distinct from a real LF
        // byte.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"')
            text += QLatin1Char(char(byte));
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    if (shown < bytes.size())
        text += QStringLiteral("...");
    return text;
}

QString IdentProtocol::timeText(const QDateTime& localTime)
{
    // Prints the time as passed in, without converting it, so the caller decides the time zone.
    return QLocale::c().toString(localTime, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
}
