#include "app/ResultFields.h"

#include <gtest/gtest.h>

// A server's error text keeps its lines, each break one "\n" whatever the
// server ended its lines with; error() alone makes it one line.
TEST(ResultFields, ErrorTextLineBreaksAreNewlinesOnly)
{
    struct Case {
        const char* text;
        const char* kept;
    };
    const Case cases[] = {
        {"Error connecting to host:\r\nConnection refused", "Error connecting to host:\nConnection refused"},
        {"old\rmac\r\r\nmixed\n", "old\nmac\n\nmixed\n"},
        {"one line", "one line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QJsonObject fields;
        ResultFields::addError(fields, 7, QString::fromLatin1(c.text));
        EXPECT_EQ(fields, (QJsonObject{{"error_code", 7}, {"error_text", c.kept}}));
    }
    EXPECT_EQ(ResultFields::error(0, "a\r\n  b\rc")["error_text"].toString(), "a b c");
}
