/*
 * Runs EntryCheck::refusal() over a table of texts; an empty result means the text is accepted.
 */
#include "app/EntryCheck.h"

#include <gtest/gtest.h>

TEST(EntryCheck, RefusesControlCharactersAndLineBreaksInsideAndOverlongTexts)
{
    const QString control = "Please enter no control characters or line breaks.";
    const QString overlong = "Please enter no more than 5 characters.";
    // A maxLength of 0 sets no limit, as the 1000 letters show. Length is counted after trimming:
    // "12 \n " has 2 characters left and passes a limit of 5, while "1\n2345" has 6 and is refused
    // for its length before its line break is considered.
    const struct {
        QString text;
        qsizetype maxLength;
        QString refusal;
    } cases[] = {
        {"host", 0, ""},
        {QString(1000, 'a'), 0, ""},
        {QString::fromUtf8("b\xc3\xbc" "cher.example"), 0, ""},
        {" \t host \r\n", 0, ""}, // white space at the ends is trimmed before use
        {"a b", 0, ""},
        {"a\nb", 0, control},
        {"a\rb", 0, control},
        {"a\tb", 0, control},
        {QString("a") + QChar(0) + "b", 0, control},
        {"a\x7f", 0, control},
        {QString("a") + QChar(0x85) + "b", 0, control}, // NEL, a C1 control
        {QString("a") + QChar(0x2028) + "b", 0, control},
        {QString("a") + QChar(0x2029) + "b", 0, control},
        {"12345", 5, ""},
        {"123456", 5, overlong},
        {"12 \n ", 5, ""},
        {"1\n2345", 5, overlong}, // too long counts first
    };
    for (const auto& c : cases) {
        // Shown as hex, because several of the texts hold characters that would not print.
        SCOPED_TRACE(c.text.toUtf8().toHex().left(40).toStdString());
        EXPECT_EQ(EntryCheck::refusal(c.text, c.maxLength), c.refusal);
    }
}
