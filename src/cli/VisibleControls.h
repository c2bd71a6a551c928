#pragma once

#include <QString>
#include <QStringView>

// `text` with its control characters written out as `cat -v` shows them: a C0
// control as ^@ to ^_ (ESC is ^[), DEL as ^?, a C1 control as M-^@ to M-^_.
// TAB and LF stay as they are. An invisible character (see below) is written
// as its code point, <U+202E>. Server replies reach a terminal through this, so
// that no reply can move the cursor, retitle the window, clear the screen or
// turn the order of what follows around; the marks are plain ASCII, readable
// in any locale.
QString withVisibleControls(QStringView text);

// Whether a character shows nothing of itself while it changes how the text
// around it is shown or read: every format character (Unicode category Cf:
// the bidirectional embeddings, overrides, isolates and marks, the zero-width
// spaces and joiners, the byte order mark, the soft hyphen, the tag
// characters, ...), the line and paragraph separators U+2028 and U+2029, the
// rest of U+2060-206F and of the tag block U+E0000-E007F, the combining
// grapheme joiner U+034F and the Hangul fillers, which look like nothing at all.
bool isInvisibleCharacter(char32_t code);
