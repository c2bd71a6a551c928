// The AutoPing CSV log: its rows as bytes, and the file with its header and
// its read-back of a day.

#include "icmp/PingSetCsv.h"
#include "fixtures/TestFiles.h"
#include "fixtures/TimeZoneScope.h"
#include "icmp/AutoPingCsvLog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Checks the CSV form of a ping set at two levels: the conversion between a set and the bytes of
// one row, and a log file that grows by appended rows and is read back from a given moment. The
// set() helper builds the input for both levels, deriving loss and round trips from its counts.
// Rows hold local time with its offset, so tests that compare literal rows fix the time zone
// before they build any time.
const QByteArray kHeader =
    "time,host,address,sent,received,loss_percent,rtt_min_ms,rtt_avg_ms,rtt_max_ms\r\n";

PingSetResult set(const QDateTime& time, const QString& host, std::uint32_t sent, std::uint32_t received,
                  std::optional<PingSetResult::RoundTrips> trips = PingSetResult::RoundTrips{1, 2, 3})
{
    PingSetResult result;
    result.time = time;
    result.host = host;
    result.address = 0x0AC80206; // 10.200.2.6
    result.sent = sent;
    result.received = received;
    // Multiplying before dividing keeps the integer percentage: 5 sent and 2 received give 3 * 100
    // / 5 = 60, where 3 / 5 would already be 0. The counts are unsigned, so received must not
    // exceed sent.
    result.lossPercent = received == 0 ? 100 : (sent - received) * 100 / sent;
    // A set without replies drops even the default trips, which is why its row ends in three empty
    // columns.
    result.roundTrips = received == 0 ? std::nullopt : trips;
    return result;
}

TEST(PingSetCsvTest, RowsCarryTheLocalOffsetQuoteWhereNeededAndReadBackTheSameSet)
{
    const TimeZoneScope zone(kZoneEastTwo);
    const QDateTime time(QDate(2023, 3, 5), QTime(14, 7, 9));
    struct Case {
        PingSetResult set;
        QByteArray row;
    };
    const Case cases[] = {
        {set(time, "gateway", 5, 2, PingSetResult::RoundTrips{4, 7, 12}),
         "2023-03-05T14:07:09+02:00,gateway,10.200.2.6,5,2,60,4,7,12\r\n"},
        {set(time, "a,b", 3, 0), "2023-03-05T14:07:09+02:00,\"a,b\",10.200.2.6,3,0,100,,,\r\n"},
        {set(time, "say \"hi\"", 1, 1),
         "2023-03-05T14:07:09+02:00,\"say \"\"hi\"\"\",10.200.2.6,1,1,0,1,2,3\r\n"},
        // Replies of other types only: received, but no round-trip line.
        {set(time, "router", 2, 2, std::nullopt), "2023-03-05T14:07:09+02:00,router,10.200.2.6,2,2,0,,,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        EXPECT_EQ(PingSetCsv::row(c.set), c.row);
        // parseRow takes a row without its line ending, so the two bytes of \r\n come off first.
        const std::optional<PingSetResult> back = PingSetCsv::parseRow(QByteArrayView(c.row).chopped(2));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.set);
        // QDateTime equality compares moments only, so a time left in UTC or at a fixed offset
        // would pass the comparison above.
        EXPECT_EQ(back->time.timeSpec(), Qt::LocalTime);
    }
    // A row written in another zone reads back as the same moment.
    const std::optional<PingSetResult> west =
        PingSetCsv::parseRow("2023-03-05T07:07:09-05:00,gateway,10.200.2.6,5,5,0,1,1,1");
    ASSERT_TRUE(west);
    // 07:07:09 at -05:00 is 12:07:09 UTC, which is 14:07:09 at +02:00.
    EXPECT_EQ(west->time, time);
}

TEST(PingSetCsvTest, AnythingButAWholeRowIsNotASet)
{
    const char* lines[] = {
        "time,host,address,sent,received,loss_percent,rtt_min_ms,rtt_avg_ms,rtt_max_ms",
        "",
        "2023-03-05T14:07:09+02:00,gateway,10.200.2.6,5,2,60,4,7",     // a column short
        "2023-03-05T14:07:09+02:00,gateway,10.200.2.6,5,2,60,4,7,12,", // one too many
        "2023-03-05T14:07:09+02:00,gat",                               // cut short
        "yesterday,gateway,10.200.2.6,5,2,60,4,7,12",
        "2023-03-05T14:07:09+02:00,\"gateway,10.200.2.6,5,2,60,4,7,12", // quote left open
        "2023-03-05T14:07:09+02:00,gateway,10.200.256.6,5,2,60,4,7,12",
        "2023-03-05T14:07:09+02:00,gateway,10.200.2,5,2,60,4,7,12",
        "2023-03-05T14:07:09+02:00,gateway,10.200.2.6,2,5,0,4,7,12", // more received than sent
        "2023-03-05T14:07:09+02:00,gateway,10.200.2.6,5,2,160,4,7,12",
        "2023-03-05T14:07:09+02:00,gateway,10.200.2.6,-5,2,60,4,7,12",
        "2023-03-05T14:07:09+02:00,gateway,10.200.2.6,5,2,60,4,,12", // round trips in part
    };
    for (const char* line : lines)
        EXPECT_FALSE(PingSetCsv::parseRow(line)) << line;
}

TEST(PingSetCsvTest, FieldsSplitAtCommasOutsideQuotes)
{
    struct Case {
        const char* line;
        // No value means the line cannot be split at all, which differs from a list holding one
        // empty field, as the quoted empty string gives.
        std::optional<QStringList> fields;
    };
    const Case cases[] = {
        {"a,b", QStringList{"a", "b"}},
        {",,", QStringList{"", "", ""}},
        {"\"a,b\",c", QStringList{"a,b", "c"}},
        {"\"x\"\"y\"", QStringList{"x\"y"}},
        {"\"\"", QStringList{""}},
        {"h\xc3\xa9te,1", QStringList{QString::fromUtf8("h\xc3\xa9te"), "1"}},
        {"\"open,b", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PingSetCsv::splitFields(c.line), c.fields) << c.line;
}

TEST(AutoPingCsvLogTest, TheHeaderComesOnceBeforeTheFirstRow)
{
    const TimeZoneScope zone(kZoneUtc);
    QTemporaryDir dir;
    const AutoPingCsvLog log(dir.filePath("autoping.csv"));
    const QDateTime time(QDate(2023, 3, 5), QTime(14, 7, 9));
    ASSERT_TRUE(log.append(set(time, "gateway", 5, 5)));
    ASSERT_TRUE(log.append(set(time.addSecs(30), "gateway", 5, 0)));
    EXPECT_EQ(readAll(log.filePath()), kHeader + "2023-03-05T14:07:09Z,gateway,10.200.2.6,5,5,0,1,2,3\r\n"
                                                 "2023-03-05T14:07:39Z,gateway,10.200.2.6,5,0,100,,,\r\n");

    // A file left empty gets its header too.
    ASSERT_TRUE(writeAll(log.filePath(), ""));
    // The same log object has already written a header, so the header must depend on what the file
    // holds now, not on a remembered first append or on the file existing.
    ASSERT_TRUE(log.append(set(time, "gateway", 5, 5)));
    EXPECT_TRUE(readAll(log.filePath()).startsWith(kHeader + "2023-03-05T14:07:09Z,"));
}

TEST(AutoPingCsvLogTest, ReadBackKeepsTheRowsFromTheStartOnAndSkipsWhatDoesNotParse)
{
    QTemporaryDir dir;
    const AutoPingCsvLog log(dir.filePath("autoping.csv"));
    const QDateTime midnight(QDate(2023, 3, 5), QTime(0, 0));
    // Two days and ten hours at a set every 20 s: today's rows alone are more
    // than the first block read from the end, so the read reaches back over
    // more than one block.
    QByteArray file = kHeader;
    qsizetype todaysBytes = 0;
    std::vector<PingSetResult> today;
    const int perDay = 24 * 60 * 3;
    // Steps run from -8640 to 1799 at 20 s each. Step 0 falls exactly on midnight and counts as
    // today, so the start of the read is inclusive, and today has 1800 rows.
    for (int step = -2 * perDay; step < 10 * 60 * 3; ++step) {
        // The remainder cycles received through 0 to 5, never above the 5 sent. Without abs,
        // negative steps would give negative remainders that wrap to huge unsigned counts.
        const PingSetResult s =
            set(midnight.addSecs(step * 20), "gateway", 5, std::uint32_t(std::abs(step) % 6));
        const QByteArray row = PingSetCsv::row(s);
        file += row;
        if (step >= 0) {
            today.push_back(s);
            todaysBytes += row.size();
        }
        // The torn line has two columns and sits among today's rows; rows on both sides of it must
        // still come back.
        if (step == 60)
            file += "2023-03-05T01:00:30,torn\r\n";
    }
    ASSERT_TRUE(writeAll(log.filePath(), file));
    // Guards the premise of the test: with fewer bytes, one block could hold all of today.
    ASSERT_GT(todaysBytes, 64 * 1024);

    const std::vector<PingSetResult> back = log.readSince(midnight);
    ASSERT_EQ(back.size(), today.size());
    EXPECT_EQ(back, today);
    // A start before the first row returns the whole file, 1800 + 8640 sets, with neither header
    // nor torn line counted.
    EXPECT_EQ(log.readSince(midnight.addDays(-5)).size(), today.size() + 2 * perDay);
    EXPECT_TRUE(log.readSince(midnight.addDays(1)).empty());
    EXPECT_TRUE(AutoPingCsvLog(dir.filePath("none.csv")).readSince(midnight).empty());
}

} // namespace
