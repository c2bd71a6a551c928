#include "cli/VisibleControls.h"

namespace {
QChar caretLetter(char16_t control)
{
    return QChar(char16_t((control + 0x40) & 0x7F));
}

bool isControl(char32_t code)
{
    return (code < 0x20 && code != u'\t' && code != u'\n') || (code >= 0x7F && code <= 0x9F);
}

// The code point at `i`, with the length it takes in `text`: a lone surrogate
// is a code point of its own.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype* length)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *length = 1;
    return c.unicode();
}
} // namespace

bool isInvisibleCharacter(char32_t code)
{
    if (code < 0xAD)
        return false;
    return QChar::category(code) == QChar::Other_Format || code == 0x2028 || code == 0x2029 ||
           (code >= 0x2060 && code <= 0x206F) || (code >= 0xE0000 && code <= 0xE007F) || code == 0x034F ||
           code == 0x115F || code == 0x1160 || code == 0x3164 || code == 0xFFA0;
}

QString withVisibleControls(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    // Runs of ordinary characters are copied whole: a page is mostly such runs.
    qsizetype runStart = 0;
    qsizetype length = 1;
    for (qsizetype i = 0; i < text.size(); i += length) {
        const char32_t code = codePointAt(text, i, &length);
        const bool control = isControl(code);
        if (!control && !isInvisibleCharacter(code))
            continue;
        shown += text.sliced(runStart, i - runStart);
        runStart = i + length;
        if (!control)
            shown += QStringLiteral("<U+%1>").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
        else if (code >= 0x80)
            shown += QLatin1String("M-^") + caretLetter(char16_t(code - 0x80));
        else
            shown += QLatin1Char('^') + caretLetter(char16_t(code));
    }
    shown += text.sliced(runStart);
    return shown;
}
