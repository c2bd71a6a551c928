#include "services/PageFormatter.h"

#include "services/ChunkedDecoder.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace {
// The parser is fed in pieces of this size, so the copy it holds stays small.
constexpr qsizetype kParseChunk = 64 * 1024;
// How far into the body a meta element naming the charset is looked for.
constexpr qsizetype kMetaSniffBytes = 4096;

const QByteArray kTagBlanks = "  ";

bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}

// Appends text given a piece at a time to `out`, its controls blanked and
// every line end made CR LF; a CR that ends one piece and an LF that begins the
// next are one line end. Each piece's size is counted first, so a page is
// written once into its final place.
class TextCleaner {
public:
    explicit TextCleaner(QString& out) : out_(out) {}

    void append(QStringView piece)
    {
        const char16_t* in = piece.utf16();
        const qsizetype size = piece.size();
        qsizetype length = 0;
        bool afterCR = afterCR_;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = in[i];
            length += c == u'\r' ? 2 : c != u'\n' ? 1 : afterCR ? 0 : 2;
            afterCR = c == u'\r';
        }
        const qsizetype start = out_.size();
        out_.resize(start + length);
        char16_t* o = reinterpret_cast<char16_t*>(out_.data()) + start;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = in[i];
            if (c >= 0x20 && c < 0x7F) {
                *o++ = c;
            } else if (c == u'\r' || (c == u'\n' && !afterCR_)) {
                *o++ = u'\r';
                *o++ = u'\n';
            } else if (c != u'\n') {
                *o++ = isControl(c) ? u' ' : c;
            }
            afterCR_ = c == u'\r';
        }
    }

private:
    QString& out_;
    bool afterCR_ = false;
};

void appendCleaned(QString& out, QStringView text)
{
    TextCleaner(out).append(text);
}

// How much of a large text is decoded and cleaned at a time.
constexpr qsizetype kDecodePiece = 64 * 1024;

// Collects the text of a document as the HTML parser reports it.
class TextCollector {
public:
    // The text goes to `out`, decoded and cleaned a piece at a time.
    explicit TextCollector(QString& out) : cleaner_(out) {}

    static TextCollector* from(void* context)
    {
        return static_cast<TextCollector*>(static_cast<htmlParserCtxtPtr>(context)->_private);
    }
    static htmlParserCtxtPtr parser(void* context) { return static_cast<htmlParserCtxtPtr>(context); }

    void text(const xmlChar* chars, int length)
    {
        text_.append(reinterpret_cast<const char*>(chars), length);
        if (text_.size() >= kDecodePiece)
            flush();
    }
    void blanks() { text_.append(kTagBlanks); }
    // The parser gives UTF-8; a character cut at the end of a piece waits in the decoder.
    void flush()
    {
        cleaner_.append(QString(decoder_.decode(text_)));
        text_.clear();
    }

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

private:
    TextCleaner cleaner_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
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

QString latin1Header(QByteArrayView header)
{
    return QString::fromLatin1(header);
}

// The body decoded as PageFormatter::decode() does it, and cleaned. Valid
// UTF-8 (the usual case) and Latin-1 are decoded a piece at a time, so the page
// is never held decoded whole beside its cleaned text; other charsets are
// decoded at once.
void appendDecoded(TextCleaner& cleaner, QByteArrayView body, const QByteArray& charset)
{
    const bool charsetUsable = !charset.isEmpty() && QStringDecoder(charset.constData()).isValid();
    const bool charsetIsUtf8 =
        charsetUsable && QStringConverter::encodingForName(charset.constData()) == QStringConverter::Utf8;
    if (charsetUsable && !charsetIsUtf8)
        return cleaner.append(PageFormatter::decode(body, charset));
    const bool utf8 = body.isValidUtf8();
    if (charsetUsable && !utf8)
        return cleaner.append(PageFormatter::decode(body, charset));
    // Valid UTF-8 has no character cut at the end, which a decoder fed in
    // pieces would hold back.
    QStringDecoder decoder(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < body.size(); at += kDecodePiece) {
        const QByteArrayView piece = body.sliced(at, std::min(kDecodePiece, body.size() - at));
        cleaner.append(utf8 ? QString(decoder.decode(piece)) : QString::fromLatin1(piece));
    }
}

// The body of `reply` after `split`: a view into it, or, for a chunked body, the
// bytes decoded into `decoded`.
QByteArrayView bodyOf(const QByteArray& reply, const PageFormatter::Split& split, QByteArray* decoded)
{
    const QByteArrayView body = QByteArrayView(reply).sliced(split.bodyStart);
    if (!PageFormatter::isChunked(QByteArrayView(reply).first(split.headerEnd)))
        return body;
    bool ok = false;
    *decoded = PageFormatter::unchunk(body.toByteArray(), &ok);
    if (!ok) {
        decoded->clear();
        return body;
    }
    return *decoded;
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

bool PageFormatter::isChunked(QByteArrayView header)
{
    static const QRegularExpression chunked(QStringLiteral("^transfer-encoding:\\s*chunked\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::MultilineOption);
    return chunked.match(latin1Header(header)).hasMatch();
}

qint64 PageFormatter::contentLength(QByteArrayView header)
{
    static const QRegularExpression length(QStringLiteral("^content-length:\\s*(\\d{1,18})\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = length.match(latin1Header(header));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

QByteArray PageFormatter::declaredCharset(QByteArrayView header, QByteArrayView body)
{
    static const QRegularExpression contentType(
        QStringLiteral("^content-type:[^\\r\\n]*charset\\s*=\\s*\"?([A-Za-z0-9._:-]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch match = contentType.match(latin1Header(header)); match.hasMatch())
        return match.captured(1).toLatin1();
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9._:-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match =
            meta.match(latin1Header(body.first(std::min(body.size(), kMetaSniffBytes))));
        match.hasMatch())
        return match.captured(1).toLatin1();
    return {};
}

QString PageFormatter::decode(QByteArrayView body, const QByteArray& charset)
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
    ChunkedDecoder decoder;
    decoder.decode(body, &out);
    *ok = decoder.finished();
    return out;
}

QString PageFormatter::cleanText(QStringView text)
{
    QString out;
    appendCleaned(out, text);
    return out;
}

QString PageFormatter::stripTags(QStringView html)
{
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

    QString text;
    text.reserve(html.size());
    TextCollector collector(text);
    // No HTML_PARSE_NOIMPLIED: with it the parser drops text nested deeper
    // than its element limit.
    htmlParserCtxtPtr parser =
        htmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (!parser)
        return PageFormatter::cleanText(html);
    parser->_private = &collector;
    // The SAX callbacks get the parser itself, whose input shows where a tag began.
    parser->userData = parser;
    // The text comes decoded already: a meta charset must not make the parser decode it again.
    htmlCtxtUseOptions(parser, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                                   HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC);
    // The text goes to the parser a piece at a time in UTF-8, so it is never
    // held whole in a second form; a piece never ends between the two halves
    // of a surrogate pair.
    for (qsizetype at = 0; at < html.size();) {
        qsizetype length = std::min(kParseChunk, html.size() - at);
        if (at + length < html.size() && html.at(at + length - 1).isHighSurrogate())
            --length;
        QByteArray piece = html.sliced(at, length).toUtf8();
        piece.removeIf([](char c) { return c == '\r'; });
        htmlParseChunk(parser, piece.constData(), static_cast<int>(piece.size()), 0);
        at += length;
    }
    htmlParseChunk(parser, nullptr, 0, 1);
    htmlFreeParserCtxt(parser);
    collector.flush();
    return text;
}

QByteArray PageFormatter::body(const QByteArray& reply)
{
    QByteArray decoded;
    const QByteArrayView body = bodyOf(reply, splitHeader(reply), &decoded);
    return decoded.isEmpty() ? body.toByteArray() : decoded;
}

PageFormatter::Page PageFormatter::format(const QByteArray& reply)
{
    Page page;
    const Split split = splitHeader(reply);
    QByteArray decoded;
    const QByteArrayView body = bodyOf(reply, split, &decoded);
    const QByteArrayView header = QByteArrayView(reply).first(split.headerEnd);
    appendCleaned(page.fullText, latin1Header(QByteArrayView(reply).first(split.bodyStart)));
    const qsizetype bodyTextStart = page.fullText.size();
    page.fullText.reserve(bodyTextStart + body.size() + body.size() / 8);
    TextCleaner bodyText(page.fullText);
    appendDecoded(bodyText, body, declaredCharset(header, body));
    decoded.clear();
    page.plainText = stripTags(QStringView(page.fullText).sliced(bodyTextStart));
    return page;
}
