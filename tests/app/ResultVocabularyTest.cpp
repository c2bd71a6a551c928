// The table of result keys: consistent in itself, shown in README.md as it is,
// and strict about what a record may hold.
#include "app/ResultVocabulary.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using Form = ResultVocabulary::Form;

TEST(ResultVocabulary, KeysAreUniqueAndTheirUnitIsInTheirName)
{
    QSet<QString> seen;
    for (const ResultVocabulary::Key& key : ResultVocabulary::keys()) {
        const QString name = QLatin1String(key.name);
        SCOPED_TRACE(key.name);
        EXPECT_FALSE(seen.contains(name));
        seen.insert(name);
        EXPECT_TRUE(QRegularExpression("^[a-z][a-z0-9_]*$").match(name).hasMatch());
        EXPECT_EQ(name.endsWith("_us"), key.form == Form::Microseconds);
        EXPECT_EQ(name.endsWith("_ms"), key.form == Form::Milliseconds);
        EXPECT_NE(QString(key.meaning), QString());
        EXPECT_EQ(ResultVocabulary::find(name), &key);
    }
    EXPECT_EQ(ResultVocabulary::find(u"rtt"), nullptr);
}

TEST(ResultVocabulary, ARecordBreakingTheTableIsToldWhy)
{
    struct Case {
        const char* name;
        QJsonObject record;
        QStringList problems;
    };
    const Case cases[] = {
        {"keeps to it",
         {{"tool", "ping"},
          {"time", "2027-01-03T05:20:00.000Z"},
          {"address", "192.0.2.1"},
          {"port", 65535},
          {"rtt_us", -1},
          {"rtt_ms", QJsonValue::Null},
          {"error_text", "line one\nline two"},
          {"flags", QJsonArray{"qr"}},
          {"build_date", "2027-01-03"},
          {"loss_percent", 100}},
         {}},
        {"IPv6 address and an offset",
         {{"address", "2001:db8::1"}, {"time", "2027-01-03T06:20:00+01:00"}},
         {}},
        {"unknown key", {{"rtt", 5}, {"host", "a"}}, {"rtt: not a known key"}},
        {"number as text", {{"port", "53"}}, {"port: not a port number, 0 to 65535"}},
        {"port out of range", {{"port", 65536}}, {"port: not a port number, 0 to 65535"}},
        {"left-out value as null", {{"address", QJsonValue::Null}}, {"address: not null"}},
        {"CR in an error", {{"error_text", "busy\r\nbye"}}, {"error_text: not a string, line breaks as \\n"}},
        {"time without offset",
         {{"time", "2027-01-03T05:20:00.000"}},
         {"time: not ISO 8601 with its offset"}},
        {"day as the compiler writes it",
         {{"build_date", "Jan  3 2027"}},
         {"build_date: not an ISO 8601 day"}},
        {"host name for an address", {{"address", "host.example"}}, {"address: not an IP address"}},
        {"IPv6 not in its canonical text", {{"address", "2001:DB8:0:0::1"}}, {"address: not an IP address"}},
        {"fraction of a unit", {{"rtt_ms", 1.5}}, {"rtt_ms: not whole milliseconds"}},
        {"negative count", {{"bytes", -1}}, {"bytes: not a whole number, 0 or more"}},
        {"flag as a number", {{"cut", 1}}, {"cut: not true or false"}},
        {"percent out of range", {{"loss_percent", 101}}, {"loss_percent: not a number from 0 to 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultVocabulary::problems(c.record), c.problems);
    }
}

// README.md's table of keys is this table, row for row, so that what a script
// reads there is what the program writes.
TEST(ResultVocabulary, TheReadmeShowsTheTable)
{
    QFile readme(QStringLiteral(LANTERNA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly)) << readme.fileName().toStdString();
    const QString text = QString::fromUtf8(readme.readAll());
    QStringList rows;
    for (const ResultVocabulary::Key& key : ResultVocabulary::keys())
        rows << QStringLiteral("| `%1` | %2%3 | %4 |")
                    .arg(QLatin1String(key.name), ResultVocabulary::formText(key.form),
                         key.nullable ? QStringLiteral(", or null") : QString(), QLatin1String(key.meaning));
    QStringList shown;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith("| `"))
            shown << line;
    }
    EXPECT_EQ(shown.join(u'\n').toStdString(), rows.join(u'\n').toStdString());
}
