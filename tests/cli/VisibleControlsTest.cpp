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
