#include "cli/JsonLinesWriter.h"
#include "fixtures/JsonLines.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
QDateTime fixedTime()
{
    return QDateTime(QDate(2027, 1, 1), QTime(17, 30, 5, 42), Qt::UTC);
}
} // namespace

// The keys every object has, and the summary's own: scripts rely on these.
TEST(JsonLinesWriter, EveryLineIsOneObjectWithToolTypeAndTime)
{
    QString text;
    QTextStream out(&text);
    JsonLinesWriter writer(out, QStringLiteral("ping"), &fixedTime);
    writer.addResult(QStringLiteral("reply"),
                     {{"address", "127.0.0.1"}, {"rtt_us", 57}, {"type", "shadowed"}});
    writer.addResult(QStringLiteral("timeout"), {});
    writer.writeSummary({{"sent", 2}}, JsonLinesWriter::Exit::Stopped, 130,
                        QStringLiteral("stopped by SIGINT"));

    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    EXPECT_EQ(lines.last(), QString());
    EXPECT_EQ(
        lines.at(0),
        R"({"address":"127.0.0.1","rtt_us":57,"time":"2027-01-01T17:30:05.042Z","tool":"ping","type":"reply"})");
    const std::vector<QJsonObject> objects = parseJsonLines(text);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1],
              (QJsonObject{{"tool", "ping"}, {"type", "timeout"}, {"time", "2027-01-01T17:30:05.042Z"}}));
    EXPECT_EQ(objects[2], (QJsonObject{{"tool", "ping"},
                                       {"type", "summary"},
                                       {"time", "2027-01-01T17:30:05.042Z"},
                                       {"sent", 2},
                                       {"schema", 1},
                                       {"results", 2},
                                       {"exit", "stopped"},
                                       {"exit_status", 130},
                                       {"exit_text", "stopped by SIGINT"}}));
}

// A result's text may hold anything a peer sent: the line stays one line, and
// no byte of it is a control character a terminal would act on.
TEST(JsonLinesWriter, ControlCharactersAreEscaped)
{
    const QString hostile = QStringLiteral("a\nb\r\x1b[2J\x7f") + QChar(0x9b) + QStringLiteral("c é");
    const QString line = JsonLinesWriter::line({{"text", hostile}});
    for (const QChar c : line)
        EXPECT_FALSE(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            << line.toStdString();
    const std::vector<QJsonObject> back = parseJsonLines(line);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].value("text").toString(), hostile);
}

// Invisible characters are escaped, each kind of them, so that a line shows
// in its order and with all it holds; the value read back is the value given.
TEST(JsonLinesWriter, InvisibleCharactersAreEscaped)
{
    struct Case {
        char32_t code;
        const char* escaped;
    };
    const Case cases[] = {
        {0x202E, R"(\u202e)"},
        {0x2066, R"(\u2066)"},
        {0x200B, R"(\u200b)"},
        {0x2029, R"(\u2029)"},
        {0xFEFF, R"(\ufeff)"},
        {0x061C, R"(\u061c)"},
        {0x00AD, R"(\u00ad)"},
        {0x3164, R"(\u3164)"},
        // Past U+FFFF: as its two surrogates.
        {0xE0041, R"(\udb40\udc41)"},
    };
    for (const Case& c : cases) {
        // fromUcs4() would take a lone U+FEFF for a byte order mark and drop it.
        const QString character = QChar::requiresSurrogates(c.code) ? QString::fromUcs4(&c.code, 1)
                                                                    : QString(QChar(char16_t(c.code)));
        const QString text = "a" + character + "b";
        // In a key as well as in a value.
        const QString line = JsonLinesWriter::line({{"text", text}, {text, 1}});
        const QString escaped = QLatin1String("a") + QLatin1String(c.escaped) + QLatin1String("b");
        EXPECT_EQ(line, QString(R"({"%1":1,"text":"%1"})").arg(escaped)) << c.escaped;
        const std::vector<QJsonObject> back = parseJsonLines(line);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0], (QJsonObject{{"text", text}, {text, 1}}));
    }
    // Visible text of any plane stays as it is.
    const QString visible = QStringLiteral("שלום é \U0001F600");
    EXPECT_EQ(JsonLinesWriter::line({{"text", visible}}), QString(R"({"text":"%1"})").arg(visible));
}
