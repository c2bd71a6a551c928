#include "app/SettingsDocument.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace {

bool isControl(QChar c)
{
    // Tab counts as a control character, so names may not hold one; parse() makes its own
    // exception for tabs in lines.
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isControl);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool equalNames(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isCommentOrBlank(const QString& trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

bool isWritableSection(const QString& name)
{
    return !name.isEmpty() && name == name.trimmed() && !hasControl(name);
}

// A name passes only if parse() would read it back as the same key: an "=" would end it early, and
// a leading ";", "#" or "[" would make the line a comment or a header.
bool isWritableKey(const QString& name)
{
    return !name.isEmpty() && name == name.trimmed() && !hasControl(name) && !name.contains(u'=') &&
           !isCommentOrBlank(name) && !name.startsWith(u'[');
}

} // namespace

std::optional<SettingsDocument> SettingsDocument::parse(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || bytes.contains('\0'))
        return std::nullopt;

    SettingsDocument document;
    // The decoder drops a byte order mark; one an editor put there goes back.
    document.byteOrderMark_ = bytes.startsWith("\xEF\xBB\xBF");
    const qsizetype firstLineFeed = text.indexOf(u'\n');
    document.crLf_ = firstLineFeed > 0 && text[firstLineFeed - 1] == u'\r';
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (const QString& asRead : lines) {
        // A CR before the line feed ends the line; the line goes back as it came.
        QString line = asRead;
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        const bool foreign =
            std::any_of(line.begin(), line.end(), [](QChar c) { return isControl(c) && c != u'\t'; });
        if (!foreign && trimmed.startsWith(u'[')) {
            // A broken header still ends the section above it: the keys under it were
            // meant for another one, so they belong to none.
            const QString name =
                trimmed.endsWith(u']') ? trimmed.mid(1, trimmed.size() - 2).trimmed() : QString();
            document.sections_.push_back({name, asRead, {}});
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        const QString key = trimmed.left(equals).trimmed();
        // Anything but a key (comments, stray words, broken lines) is kept as it stands.
        if (foreign || isCommentOrBlank(trimmed) || equals < 0 || key.isEmpty())
            document.sections_.back().lines.push_back({{}, {}, asRead});
        else
            document.sections_.back().lines.push_back({key, trimmed.mid(equals + 1).trimmed(), asRead});
    }
    return document;
}

QByteArray SettingsDocument::toBytes() const
{
    QString text;
    for (const Section& section : sections_) {
        if (!section.header.isEmpty())
            text += section.header + u'\n';
        for (const Line& line : section.lines)
            text += line.text + u'\n';
    }
    return (byteOrderMark_ ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

const SettingsDocument::Line* SettingsDocument::find(const QString& section, const QString& key) const
{
    // A section name may occur twice, so the search goes on through later ones until a key
    // matches.
    for (const Section& candidate : sections_) {
        if (candidate.name.isEmpty() || !equalNames(candidate.name, section))
            continue;
        for (const Line& line : candidate.lines) {
            if (!line.key.isEmpty() && equalNames(line.key, key))
                return &line;
        }
    }
    return nullptr;
}

SettingsDocument::Line* SettingsDocument::find(const QString& section, const QString& key)
{
    return const_cast<Line*>(std::as_const(*this).find(section, key));
}

std::optional<QString> SettingsDocument::rawValue(const QString& section, const QString& key) const
{
    const Line* line = find(section, key);
    return line ? std::optional(line->value) : std::nullopt;
}

bool SettingsDocument::setRawValue(const QString& section, const QString& key, const QString& rawValue)
{
    if (!isWritableSection(section) || !isWritableKey(key))
        return false;
    if (Line* line = find(section, key)) {
        line->value = rawValue;
        // The key keeps its spelling and the line its end.
        line->text =
            line->key + u'=' + rawValue + (line->text.endsWith(u'\r') ? QStringLiteral("\r") : QString());
        return true;
    }
    auto target = std::find_if(sections_.begin(), sections_.end(), [&](const Section& candidate) {
        return !candidate.name.isEmpty() && equalNames(candidate.name, section);
    });
    if (target == sections_.end()) {
        // Keep a blank line between sections, for the human reader.
        std::vector<Line>& previous = sections_.back().lines;
        if (!previous.empty() && !(previous.back().key.isEmpty() && previous.back().text.trimmed().isEmpty()))
            previous.push_back({{}, {}, newLineEnd()});
        sections_.push_back({section, QString(u'[') + section + u']' + newLineEnd(), {}});
        target = sections_.end() - 1;
    }
    // A new key goes after the last key of its section, ahead of trailing blank lines.
    std::vector<Line>& lines = target->lines;
    auto lastKey =
        std::find_if(lines.rbegin(), lines.rend(), [](const Line& line) { return !line.key.isEmpty(); });
    lines.insert(lastKey.base(), {key, rawValue, key + u'=' + rawValue + newLineEnd()});
    return true;
}

QString SettingsDocument::encodeInt(int value)
{
    return QString::number(value);
}

std::optional<int> SettingsDocument::decodeInt(const QString& raw)
{
    // Bare decimal only: QString::toInt alone would also take "+1" or " 1".
    const QStringView digits = raw.startsWith(u'-') ? QStringView(raw).mid(1) : QStringView(raw);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return std::nullopt;
    bool ok = false;
    // "2147483648" passes the digit check but does not fit an int, so ok turns false.
    const int value = raw.toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// The quotes protect blanks at either end from the trimming in parse(), and the escapes keep the
// text on one line.
QString SettingsDocument::encodeText(const QString& text)
{
    QString raw = QString(u'"');
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            raw += u"\\\\";
            break;
        case '"':
            raw += u"\\\"";
            break;
        case '\r':
            raw += u"\\r";
            break;
        case '\n':
            raw += u"\\n";
            break;
        case '\t':
            raw += u"\\t";
            break;
        default:
            // decodeText() reads exactly two hex digits, hence the padding: code 7 becomes \x07.
            if (isControl(c))
                raw += QStringLiteral("\\x") +
                       QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
            else
                raw += c;
        }
    }
    return raw + u'"';
}

QString SettingsDocument::decodeText(const QString& raw)
{
    if (raw.size() < 2 || !raw.startsWith(u'"') || !raw.endsWith(u'"'))
        return raw;
    const QStringView inner = QStringView(raw).mid(1, raw.size() - 2);
    // Quotes written by hand around a text with a stray backslash or quote of
    // its own: the text between them is the value.
    const QString asWritten = inner.toString();
    QString text;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == u'"')
            return asWritten;
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (++i == inner.size())
            return asWritten;
        switch (inner[i].unicode()) {
        case '\\':
            text += u'\\';
            break;
        case '"':
            text += u'"';
            break;
        case 'r':
            text += u'\r';
            break;
        case 'n':
            text += u'\n';
            break;
        case 't':
            text += u'\t';
            break;
        case 'x': {
            const QStringView hex = inner.mid(i + 1, 2);
            if (hex.size() != 2 || !std::all_of(hex.begin(), hex.end(), isHexDigit))
                return asWritten;
            text += QChar(hex.toUShort(nullptr, 16));
            i += 2;
            break;
        }
        default:
            return asWritten;
        }
    }
    return text;
}
