#include "cli/VisibleControls.h"

namespace {
QChar caretLetter(char16_t control)
{
    return QChar(char16_t((control + 0x40) & 0x7F));
}

bool isShownAsItIs(char16_t code)
{
    return code == u'\t' || code == u'\n' || (code >= 0x20 && code < 0x7F) || code > 0x9F;
}
} // namespace

QString withVisibleControls(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    // Runs of ordinary characters are copied whole: a page is mostly such runs.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        if (isShownAsItIs(code))
            continue;
        shown += text.sliced(runStart, i - runStart);
        runStart = i + 1;
        if (code >= 0x80)
            shown += QLatin1String("M-^") + caretLetter(code - 0x80);
        else
            shown += QLatin1Char('^') + caretLetter(code);
    }
    shown += text.sliced(runStart);
    return shown;
}
