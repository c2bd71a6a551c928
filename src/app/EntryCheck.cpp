/*
 * Checks an entry's length first, then its characters, and returns the first objection found.
 */
#include "app/EntryCheck.h"

#include <algorithm>

namespace {

bool isControlOrLineBreak(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString EntryCheck::refusal(const QString& text, qsizetype maxLength)
{
    if (maxLength > 0 && text.size() > maxLength)
        return QString::fromLatin1(kOverlongText).arg(maxLength);
    // A line break at the end is trimmed and passes, while a tab inside the text is refused.
    const QString used = text.trimmed();
    if (std::any_of(used.begin(), used.end(), isControlOrLineBreak))
        return QString::fromLatin1(kControlCharacterText);
    return {};
}
