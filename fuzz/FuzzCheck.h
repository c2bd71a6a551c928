#pragma once

#include <QStringView>

// What a fuzz target asserts about a codec's results. A broken invariant ends
// the run with its description on standard error: libFuzzer then keeps the
// input as a crash, and a replay names what broke.
namespace FuzzCheck {

void require(bool holds, const char* invariant);

// True when `text` holds no control character (C0, DEL or C1) other than TAB
// and line ends: with `crLf`, each CR followed by LF and each LF preceded by
// CR; without, LF alone and no CR at all.
bool isCleanText(QStringView text, bool crLf);

} // namespace FuzzCheck
