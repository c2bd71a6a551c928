#include "services/PageFormatter.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
// The parser is fed in pieces of this size, so the copy it holds stays small.
constexpr qsizetype kParseChunk = 64 * 1024;
// How far into the body a meta element naming the charset is looked for.
constexpr qsizetype kMetaSniffBytes = 4096;

const QByteArray kTagBlanks = "  ";

// Collects the text of a document as the HTML parser reports it.
class TextCollector {
public:
    explicit TextCollector(qsizetype expected) { text_.reserve(expected); }

    static TextCollector* from(void* context)
    {
        return static_cast<TextCollector*>(static_cast<htmlParserCtxtPtr>(context)->_private);
    }
    static htmlParserCtxtPtr parser(void* context) { return static_cast<htmlParserCtxtPtr>(context); }

    void text(const xmlChar* chars, int length)
    {
        text_.append(reinterpret_cast<const char*>(chars), length);
    }
    void blanks() { text_.append(kTagBlanks); }

    // The parser reports elements it implies (html, body, p around bare text)
    // and elements it closes by itself just like those written in the source.
    // Only a tag of the source is shown as blanks: the last "<" the parser has
    // read must begin this very tag and must not have been counted before.
    bool isSourceTag(htmlParserCtxtPtr parser, const xmlChar* name, bool endTag)
    {
        const xmlParserInputPtr input = parser->input;
        const qint64 curOffset = static_cast<qint64>(input->consumed) + (input->cur - input->base);
        if (curOffset != lookedFrom_) {
            lookedFrom_ = curOffset;
            lessThan_ = -1;
            for (const xmlChar* p = input->cur; p > input->base;) {
                --p;
                const qint64 offset = static_cast<qint64>(input->consumed) + (p - input->base);
                if (offset < countedUpTo_)
                    break;
                if (*p == '<') {
                    lessThan_ = offset;
                    lessThanAt_ = p;
                    break;
                }
            }
        }
        if (lessThan_ < countedUpTo_)
            return false;
        const xmlChar* p = lessThanAt_ + 1;
        const xmlChar* end = input->end;
        if (endTag) {
            if (p == end || *p != '/')
                return false;
            ++p;
        }
        const std::size_t length = std::strlen(reinterpret_cast<const char*>(name));
        if (static_cast<std::size_t>(end - p) < length ||
            xmlStrncasecmp(p, name, static_cast<int>(length)) != 0)
            return false;
        const xmlChar after = p + length < end ? p[length] : '>';
        if (std::isalnum(after) || after == '-' || after == ':' || after == '_')
            return false;
        countedUpTo_ = lessThan_ + 1;
        return true;
    }

    QByteArray& result() { return text_; }

private:
    QByteArray text_;
    qint64 countedUpTo_ = 0; // a "<" before this offset has been shown already
    qint64 lookedFrom_ = -1; // the parser position of the last look-back
    qint64 lessThan_ = -1;
    const xmlChar* lessThanAt_ = nullptr;
};

void onCharacters(void* context, const xmlChar* chars, int length)
{
    TextCollector::from(context)->text(chars, length);
}

void onStartElement(void* context, const xmlChar* name, const xmlChar**)
{
    TextCollector* collector = TextCollector::from(context);
    if (collector->isSourceTag(TextCollector::parser(context), name, false))
        collector->blanks();
}

void onEndElement(void* context, const xmlChar* name)
{
    TextCollector* collector = TextCollector::from(context);
    if (collector->isSourceTag(TextCollector::parser(context), name, true))
        collector->blanks();
}

void onMarkup(void* context, const xmlChar*)
{
    TextCollector::from(context)->blanks();
}

void onDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    TextCollector::from(context)->blanks();
}

void onProcessingInstruction(void* context, const xmlChar*, const xmlChar*)
{
    TextCollector::from(context)->blanks();
}

// Script and style content is code, not text.
void onScript(void*, const xmlChar*, int)
{
}

// Parser complaints about broken pages are no business of the reader.
void ignoreMessage(void*, const char*, ...)
{
}

QString latin1Header(const QByteArray& header)
{
    return QString::fromLatin1(header);
}

bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}
} // namespace

PageFormatter::Split PageFormatter::splitHeader(const QByteArray& reply)
{
    if (!reply.startsWith('H'))
        return {};
    // The first empty line, whatever the line ends: CR LF, LF or a lone CR.
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const char c = reply.at(i);
        if (c != '\r' && c != '\n')
            continue;
        qsizetype next = i + 1;
        if (c == '\r' && next < reply.size() && reply.at(next) == '\n')
            ++next;
        if (i == lineStart && lineStart > 0)
            return {lineStart, next};
        lineStart = next;
        i = next - 1;
    }
    return {};
}

QByteArray PageFormatter::declaredCharset(const QByteArray& header, const QByteArray& body)
{
    static const QRegularExpression contentType(
        QStringLiteral("^content-type:[^\\r\\n]*charset\\s*=\\s*\"?([A-Za-z0-9._:-]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch match = contentType.match(latin1Header(header)); match.hasMatch())
        return match.captured(1).toLatin1();
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9._:-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = meta.match(latin1Header(body.left(kMetaSniffBytes)));
        match.hasMatch())
        return match.captured(1).toLatin1();
    return {};
}

QString PageFormatter::decode(const QByteArray& body, const QByteArray& charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(body);
}

QByteArray PageFormatter::unchunk(const QByteArray& body, bool* ok)
{
    QByteArray out;
    out.reserve(body.size());
    qsizetype at = 0;
    *ok = false;
    while (at < body.size()) {
        const qsizetype lineEnd = body.indexOf('\n', at);
        if (lineEnd < 0)
            return out;
        QByteArray sizeLine = body.mid(at, lineEnd - at).trimmed();
        if (const qsizetype extension = sizeLine.indexOf(';'); extension >= 0)
            sizeLine.truncate(extension);
        bool isNumber = false;
        const qint64 size = sizeLine.toLongLong(&isNumber, 16);
        if (!isNumber || size < 0)
            return out;
        at = lineEnd + 1;
        if (size == 0) {
            *ok = true;
            return out;
        }
        if (size > body.size() - at)
            return out;
        out.append(body.constData() + at, size);
        at += size;
        // The CR LF after the chunk's data.
        if (at < body.size() && body.at(at) == '\r')
            ++at;
        if (at < body.size() && body.at(at) == '\n')
            ++at;
    }
    return out;
}

QString PageFormatter::cleanText(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\n') {
            out.append(u"\r\n");
        } else if (c == u'\r') {
            out.append(u"\r\n");
            if (i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
        } else {
            out.append(isControl(c) ? QChar(u' ') : QChar(c));
        }
    }
    return out;
}

QString PageFormatter::stripTags(const QString& html)
{
    const QByteArray bytes = html.toUtf8();
    htmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.startElement = onStartElement;
    sax.endElement = onEndElement;
    sax.characters = onCharacters;
    sax.ignorableWhitespace = onCharacters;
    sax.cdataBlock = onScript;
    sax.comment = onMarkup;
    sax.internalSubset = onDoctype;
    sax.processingInstruction = onProcessingInstruction;
    sax.warning = ignoreMessage;
    sax.error = ignoreMessage;

    TextCollector collector(bytes.size());
    // No HTML_PARSE_NOIMPLIED: with it the parser drops text nested deeper
    // than its element limit.
    htmlParserCtxtPtr parser =
        htmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (!parser)
        return html;
    parser->_private = &collector;
    // The SAX callbacks get the parser itself, whose input shows where a tag began.
    parser->userData = parser;
    // The text comes decoded already: a meta charset must not make the parser decode it again.
    htmlCtxtUseOptions(parser, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                   HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC);
    for (qsizetype at = 0; at < bytes.size(); at += kParseChunk) {
        const qsizetype length = std::min(kParseChunk, bytes.size() - at);
        htmlParseChunk(parser, bytes.constData() + at, static_cast<int>(length), 0);
    }
    htmlParseChunk(parser, nullptr, 0, 1);
    htmlFreeParserCtxt(parser);
    return QString::fromUtf8(collector.result());
}

QByteArray PageFormatter::body(const QByteArray& reply)
{
    const Split split = splitHeader(reply);
    QByteArray body = reply.mid(split.bodyStart);
    static const QRegularExpression chunked(QStringLiteral("^transfer-encoding:\\s*chunked\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::MultilineOption);
    if (chunked.match(latin1Header(reply.left(split.headerEnd))).hasMatch()) {
        bool ok = false;
        QByteArray plainBody = unchunk(body, &ok);
        if (ok)
            return plainBody;
    }
    return body;
}

PageFormatter::Page PageFormatter::format(const QByteArray& reply)
{
    Page page;
    const Split split = splitHeader(reply);
    const QByteArray header = reply.left(split.headerEnd);
    page.body = body(reply);
    const QString headerText = cleanText(latin1Header(reply.left(split.bodyStart)));
    const QString bodyText = cleanText(decode(page.body, declaredCharset(header, page.body)));
    page.fullText = headerText + bodyText;
    QString parserInput = bodyText;
    parserInput.remove(u'\r');
    page.plainText = cleanText(stripTags(parserInput));
    return page;
}
