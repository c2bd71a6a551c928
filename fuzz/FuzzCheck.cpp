/*
 * Aborts the process on the first broken invariant, and checks text one UTF-16 unit at a time,
 * judging line ends by their neighbours.
 */
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

namespace FuzzCheck {

void require(bool holds, const char* invariant)
{
    if (holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

bool isCleanText(QStringView text, bool crLf)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\t')
            continue;
        if (c == u'\n') {
            if (crLf && (i == 0 || text[i - 1] != u'\r'))
                return false;
            continue;
        }
        // CR looks ahead as LF looks back, so with `crLf` the text CR CR LF fails at its first CR.
        if (c == u'\r') {
            if (!crLf || i + 1 == text.size() || text[i + 1] != u'\n')
                return false;
            continue;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return false;
    }
    return true;
}

} // namespace FuzzCheck
