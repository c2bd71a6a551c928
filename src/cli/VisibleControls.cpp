/*
 * Copies text one character at a time, replacing control characters by printable marks.
 */
#include "cli/VisibleControls.h"

namespace {
QChar caretLetter(char16_t control)
{
    // ESC: 0x1B + 0x40 = 0x5B, "[". DEL: 0x7F + 0x40 = 0xBF, masked to 0x3F, "?".
    return QChar(char16_t((control + 0x40) & 0x7F));
}
} // namespace

QString withVisibleControls(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\t' || code == u'\n' || (code >= 0x20 && code < 0x7F) || code > 0x9F) {
            shown += c;
        } else if (code >= 0x80) {
            shown += QLatin1String("M-^") + caretLetter(code - 0x80);
        } else {
            shown += QLatin1Char('^') + caretLetter(code);
        }
    }
    return shown;
}
