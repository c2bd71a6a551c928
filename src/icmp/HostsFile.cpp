/*
 * Splits the bytes of a hosts file into address and name tokens, and builds the bytes that an
 * append adds. parseLines is the base: holds and verifyEntries walk its result and read the
 * address tokens through addressOf, so a line without a dotted address drops out of both.
 * markerBytes and entryBytes need the contents as they are at the moment of the append, because
 * the last byte decides whether a line end goes first. Nothing is kept between calls.
 */
#include "icmp/HostsFile.h"

#include "icmp/HostsFileTexts.h"
#include "icmp/PingOutcome.h"
#include "support/HostLookup.h"

#include <algorithm>
#include <optional>

namespace {
bool isBlank(char c)
{
    // CR and LF are not in the list because parseLines has cut both off before it calls tokens.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The line's text without its comment, split at white space.
std::vector<QByteArray> tokens(QByteArrayView text)
{
    const qsizetype comment = text.indexOf('#');
    if (comment >= 0)
        text = text.first(comment);
    std::vector<QByteArray> result;
    for (qsizetype i = 0; i < text.size();) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        // Trailing blanks leave start at the end of the text, and this test keeps them from adding
        // an empty token.
        if (i > start)
            result.emplace_back(text.sliced(start, i - start).toByteArray());
    }
    return result;
}

std::optional<std::uint32_t> addressOf(const HostsFile::Line& line)
{
    if (line.address.isEmpty())
        return std::nullopt;
    return HostLookup::parseDottedAddress(QString::fromLatin1(line.address));
}

// A file whose last line has no line end would glue the next line onto it.
QByteArray lineEndFirst(QByteArrayView contents)
{
    return !contents.isEmpty() && !contents.endsWith('\n') ? QByteArray("\n") : QByteArray();
}
} // namespace

std::vector<HostsFile::Line> HostsFile::parseLines(QByteArrayView contents)
{
    const qsizetype zero = contents.indexOf('\0');
    if (zero >= 0)
        contents = contents.first(zero);
    std::vector<Line> lines;
    for (qsizetype pos = 0; pos < contents.size();) {
        const qsizetype start = pos;
        // The limit lets pos run 512 characters past start. A line of 600 characters gives a Line
        // from its first 511, loses the 512th, and leaves 88 for the next Line.
        while (pos < contents.size() && contents[pos] != '\n' && pos - start <= kMaxLineLength)
            ++pos;
        QByteArrayView text = contents.sliced(start, std::min<qsizetype>(pos - start, kMaxLineLength));
        if (pos < contents.size() && contents[pos] == '\n')
            ++pos;
        const qsizetype carriageReturn = text.indexOf('\r');
        if (carriageReturn >= 0)
            text = text.first(carriageReturn);

        Line line;
        std::vector<QByteArray> words = tokens(text);
        if (!words.empty()) {
            line.address = words.front();
            line.names.assign(std::make_move_iterator(words.begin() + 1),
                              std::make_move_iterator(words.end()));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool HostsFile::holds(QByteArrayView contents, std::uint32_t address, const QString& name)
{
    const std::vector<Line> lines = parseLines(contents);
    return std::any_of(lines.begin(), lines.end(), [&](const Line& line) {
        // A line without a dotted address yields nullopt, which equals no number, so its names are
        // not compared.
        return addressOf(line) == address &&
               std::any_of(line.names.begin(), line.names.end(), [&](const QByteArray& listed) {
                   return QString::fromUtf8(listed).compare(name, Qt::CaseInsensitive) == 0;
               });
    });
}

bool HostsFile::isValidHostName(const QString& name)
{
    return !name.isEmpty() && name.size() <= kMaxNameLength &&
           std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c > u' ' && c < u'\x7f' && c != u'#'; });
}

QByteArray HostsFile::markerBytes(QByteArrayView contents)
{
    return lineEndFirst(contents) + HostsFileTexts::kMarker + '\n';
}

QByteArray HostsFile::entryBytes(QByteArrayView contents, std::uint32_t address, const QString& name)
{
    // toLatin1 loses nothing for a name that passed isValidHostName, since that admits ASCII only.
    const QByteArray entry =
        PingOutcome::dotted(address).toLatin1() + HostsFileTexts::kEntrySeparator + name.toLatin1();
    // Digits and dots have no capitals, so only the name can differ. "nas" gives two lines, while
    // "NAS" or "42" gives one.
    const QByteArray capitals = entry.toUpper();
    QByteArray bytes = lineEndFirst(contents) + entry + '\n';
    if (capitals != entry)
        bytes += capitals + '\n';
    return bytes;
}

std::vector<HostsFile::VerifyEntry> HostsFile::verifyEntries(QByteArrayView contents)
{
    std::vector<VerifyEntry> entries;
    for (const Line& line : parseLines(contents)) {
        if (const std::optional<std::uint32_t> address = addressOf(line))
            entries.push_back({*address, QString::fromLatin1(line.address),
                               line.names.empty() ? QString() : QString::fromUtf8(line.names.front())});
    }
    return entries;
}

QString HostsFile::entryText(const VerifyEntry& entry)
{
    return entry.addressToken + u'\t' + entry.nameToken;
}

QString HostsFile::verdictText(bool answered)
{
    return QString::fromLatin1(answered ? HostsFileTexts::kVerdictOk : HostsFileTexts::kVerdictNoResponse);
}

QString HostsFile::attemptStatus(int attempt, const VerifyEntry& entry)
{
    // The last two values go in with one arg call, so a "%3" inside the name token is shown as it
    // stands and not replaced.
    return QString::fromLatin1(HostsFileTexts::kVerifyStatus)
        .arg(attempt)
        .arg(PingOutcome::dotted(entry.address), entry.nameToken);
}
