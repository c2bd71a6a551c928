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
