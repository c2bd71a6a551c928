#include "cli/VisibleControls.h"

#include <gtest/gtest.h>

TEST(VisibleControls, ControlCharactersBecomeCaretMarks)
{
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"plain text, tab\tand line end\n", "plain text, tab\tand line end\n"},
        // A title change, a screen clear and a colour, as a hostile reply sends them.
        {"\x1b]0;pwned\x07\x1b[2J\x1b[31mred", "^[]0;pwned^G^[[2J^[[31mred"},
        {QString(QChar(0)) + "\r\b\x1f", "^@^M^H^_"},
        {"\x7f", "^?"},
        {QString(QChar(0x80)) + QChar(0x9b) + QChar(0x9f), "M-^@M-^[M-^_"},
        // The first characters past each range stay.
        {" ~" + QString(QChar(0xa0)) + "é€", " ~" + QString(QChar(0xa0)) + "é€"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withVisibleControls(c.text), c.shown) << c.text.toStdString();
}

namespace {
// fromUcs4() would take a leading U+FEFF for a byte order mark and drop it.
QString ch(char32_t code)
{
    const QChar units[] = {QChar::highSurrogate(code), QChar::lowSurrogate(code)};
    return QChar::requiresSurrogates(code) ? QString(units, 2) : QString(QChar(char16_t(code)));
}
} // namespace

// Characters that show nothing of themselves yet reorder, hide or split what a
// reader sees: a reply holding them would show one text and mean another.
TEST(VisibleControls, InvisibleCharactersBecomeCodePointMarks)
{
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"a right-to-left override turning a file name around", "invoice" + ch(0x202E) + "fdp.exe",
         "invoice<U+202E>fdp.exe"},
        {"the embeddings, overrides and their end", ch(0x202A) + ch(0x202B) + ch(0x202C) + ch(0x202D),
         "<U+202A><U+202B><U+202C><U+202D>"},
        {"isolates", ch(0x2066) + "a" + ch(0x2067) + ch(0x2068) + ch(0x2069),
         "<U+2066>a<U+2067><U+2068><U+2069>"},
        {"zero-width space, joiners and direction marks",
         ch(0x200B) + ch(0x200C) + ch(0x200D) + ch(0x200E) + ch(0x200F),
         "<U+200B><U+200C><U+200D><U+200E><U+200F>"},
        {"line and paragraph separators", "a" + ch(0x2028) + "b" + ch(0x2029), "a<U+2028>b<U+2029>"},
        {"byte order mark, Arabic letter mark, Mongolian vowel separator, word joiner",
         ch(0xFEFF) + ch(0x061C) + ch(0x180E) + ch(0x2060), "<U+FEFF><U+061C><U+180E><U+2060>"},
        {"soft hyphen and an unassigned code point among the invisible operators", ch(0x00AD) + ch(0x2065),
         "<U+00AD><U+2065>"},
        {"tag characters, past U+FFFF", "flag" + ch(0xE0001) + ch(0xE0067) + ch(0xE007F),
         "flag<U+E0001><U+E0067><U+E007F>"},
        {"fillers and the grapheme joiner", ch(0x3164) + ch(0x115F) + ch(0xFFA0) + "e" + ch(0x034F),
         "<U+3164><U+115F><U+FFA0>e<U+034F>"},
        // Visible text around them stays, whatever its script or plane.
        {"visible neighbours", ch(0x05D0) + ch(0x0627) + ch(0x2027) + ch(0x202F) + ch(0x1F600) + ch(0xFE0F),
         ch(0x05D0) + ch(0x0627) + ch(0x2027) + ch(0x202F) + ch(0x1F600) + ch(0xFE0F)},
        {"a lone surrogate is left to the encoder", QString(QChar(0xD800)) + "x",
         QString(QChar(0xD800)) + "x"},
        {"controls and marks together", "\x1b[0m" + ch(0x202E), "^[[0m<U+202E>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withVisibleControls(c.text), c.shown) << c.name;
}
