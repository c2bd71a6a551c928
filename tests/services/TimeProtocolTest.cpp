/*
 * Tests the code for the Time protocol (RFC 868) and SNTP with packets and clock times built in
 * memory, so no server or network takes part. sntpReplyBytes lays out a 48-byte reply and
 * sntpAnswer puts a chosen originate timestamp into it; the tests parse these packets and compare
 * fields, verdicts and user texts. The offset arithmetic is checked with plain numbers and again
 * under several time zones, where a TimeZoneScope must be alive while the tested code runs. Wire
 * times count seconds from 1900 and system times from 1970, 2208988800 apart.
 */
#include "services/TimeProtocol.h"
#include "services/TimeSyncTexts.h"

#include "fixtures/TimeZoneScope.h"

#include <QRandomGenerator>
#include <cerrno>
#include <gtest/gtest.h>

namespace {
// An SNTP reply with the given first byte, stratum, reference identifier and
// receive and transmit timestamps (seconds since 1900 with a 32-bit fraction).
QByteArray sntpReplyBytes(quint8 first, quint8 stratum, const char* refId, quint32 receiveSeconds,
                          quint32 receiveFraction, quint32 transmitSeconds, quint32 transmitFraction)
{
    // 48 bytes is an SNTP packet without authentication. Bytes 2 and 3 stay zero; every other byte
    // is written below.
    QByteArray bytes(48, '\0');
    bytes[0] = static_cast<char>(first);
    bytes[1] = static_cast<char>(stratum);
    // Copies exactly four bytes and looks for no terminator, so refId must have four readable
    // bytes; a short identifier such as "GPS\0" brings its own padding.
    for (int i = 0; i < 4; ++i)
        bytes[12 + i] = refId[i];
    // Writes the most significant byte first, as the network order needs: 3900000000 is 0xE8754700
    // and becomes E8 75 47 00.
    const auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    // Fields the tab does not read hold noise, so that reading one shows.
    for (int at : {4, 8, 16, 20, 24, 28})
        put(at, 0xA5A5A5A5u);
    // Each timestamp is a word of seconds and a word counting 1/2^32 second, so a fraction of
    // 0x80000000 means half a second.
    put(32, receiveSeconds);
    put(36, receiveFraction);
    put(40, transmitSeconds);
    put(44, transmitFraction);
    return bytes;
}

// Stands for the transmit timestamp of the request. Its eight bytes all differ, so a swapped or
// shifted byte cannot go unnoticed.
constexpr std::uint64_t kSent = 0x0123456789ABCDEFull;

// A reply with the given first byte, stratum and reference identifier that
// carries `originate` and otherwise good times.
QByteArray sntpAnswer(quint8 first, quint8 stratum, const char* refId, std::uint64_t originate = kSent,
                      quint32 transmitSeconds = 3900000001u)
{
    // The transmit time defaults to one second after the receive time; passing 0 gives a reply
    // without a transmit time.
    QByteArray bytes = sntpReplyBytes(first, stratum, refId, 3900000000u, 0, transmitSeconds, 0);
    // Must follow sntpReplyBytes, which fills bytes 24 to 31 with noise; left like that, the reply
    // would not match the request.
    for (int i = 0; i < 8; ++i)
        bytes[24 + i] = static_cast<char>(originate >> (56 - 8 * i));
    return bytes;
}
} // namespace

TEST(TimeProtocol, TimeValueIsBigEndianAndWrapsIntoSecondsSince1970)
{
    // The wire value is an unsigned 32-bit count from 1900, and the second number is that value
    // minus 2208988800 in 32-bit arithmetic. 0xFFFFFFFF gives 4294967295 - 2208988800 =
    // 2085978495, and one step further, 0, gives 2085978496.
    const struct {
        QByteArray reply;
        std::optional<std::uint32_t> value;
        std::int32_t since1970;
    } cases[] = {
        {QByteArray("\x83\xAA\x7E\x80", 4), 2208988800u, 0},
        {QByteArray("\x83\xAA\x7E\x81\xFF", 5), 2208988801u, 1}, // bytes past the fourth are not read
        {QByteArray("\xFF\xFF\xFF\xFF", 4), 4294967295u, 2085978495},
        // Below the 1970 epoch the value wraps: 1 is early 2036, not before 1900.
        {QByteArray("\x00\x00\x00\x01", 4), 1u, 2085978497},
        {QByteArray("\x80\x00\x00\x00", 4), 0x80000000u, -61505152},
        {QByteArray("\x00\x00\x00\x00", 4), 0u, 2085978496},
    };
    for (const auto& c : cases) {
        const auto value = TimeProtocol::parseTimeValue(c.reply);
        // Has to be an ASSERT, because the next line dereferences the optional. The hex dump names
        // the failing row.
        ASSERT_EQ(value, c.value) << c.reply.toHex().toStdString();
        EXPECT_EQ(TimeProtocol::unixSeconds(*value), c.since1970) << *value;
    }
}

TEST(TimeProtocol, ReplyShorterThanItsValueHasNone)
{
    EXPECT_EQ(TimeProtocol::parseTimeValue(QByteArray("\x83\xAA\x7E", 3)), std::nullopt);
    EXPECT_EQ(TimeProtocol::parseTimeValue(QByteArray()), std::nullopt);
    // One byte short of a full packet. The first byte 0x1C is a good one (version 3, mode 4), so
    // the length alone is the ground for refusal.
    EXPECT_EQ(TimeProtocol::parseSntpReply(QByteArray(47, '\x1C'), 0), std::nullopt);
}

TEST(TimeProtocol, SntpRequestIsVersionOneClientModeWithItsTransmitTimestamp)
{
    QByteArray expected(48, '\0');
    // 0x0B is 00 001 011 in bits: leap indicator 0, version 1, mode 3 (client).
    expected[0] = 0x0B;
    // The transmit timestamp sits in bytes 40 to 47, from where a server copies it into the
    // originate field of its answer. parseSntpReply gets the same value as its second argument to
    // recognise that answer. The remaining bytes have to be zero, since the whole packet is
    // compared.
    expected.replace(40, 8, QByteArray::fromHex("0123456789abcdef"));
    EXPECT_EQ(TimeProtocol::sntpRequest(kSent), expected);
}

TEST(TimeProtocol, SntpReplyFieldsAreReadFromTheirOffsets)
{
    // The first byte packs leap indicator, version and mode as 2, 3 and 3 bits: 0xDC is 11 011
    // 100, so leap 3, version 3, mode 4. Seconds and fraction join into one double, as in
    // 3900000001 with 0x40000000 giving 3900000001.25.
    const struct {
        QByteArray bytes;
        int leap;
        int version;
        int stratum;
        const char* refId;
        double receive;
        double transmit;
    } cases[] = {
        {sntpReplyBytes(0x1C, 1, "GPS ", 3900000000u, 0x80000000u, 3900000001u, 0x40000000u), 0, 3, 1, "GPS ",
         3900000000.5, 3900000001.25},
        {sntpReplyBytes(0xDC, 0, "\0\0\0\0", 0, 0, 0, 0), 3, 3, 0, "\0\0\0\0", 0, 0},
        // The stratum byte is signed; version 4 in bits 5-3 under leap indicator 1.
        {sntpReplyBytes(0x64, 0xFF, "abcd", 1, 1, 2, 0xFFFFFFFFu), 1, 4, -1, "abcd", 1 + 1 / 4294967296.0,
         2 + 4294967295 / 4294967296.0},
    };
    for (const auto& c : cases) {
        const auto reply = TimeProtocol::parseSntpReply(c.bytes, kSent);
        ASSERT_TRUE(reply) << c.bytes.toHex().toStdString();
        EXPECT_EQ(reply->leapIndicator, c.leap);
        EXPECT_EQ(reply->version, c.version);
        EXPECT_EQ(reply->mode, 4);
        // The noise from sntpReplyBytes comes back unchanged. It is not kSent, so the fields are
        // filled in even for a reply that does not answer the request.
        EXPECT_EQ(reply->originateTimestamp, 0xA5A5A5A5A5A5A5A5ull);
        EXPECT_EQ(reply->stratum, c.stratum);
        // Compared as four bytes by explicit length, because the identifier may hold NULs and need
        // not end with one.
        EXPECT_EQ(QByteArray(reply->referenceId, 4), QByteArray(c.refId, 4));
        EXPECT_DOUBLE_EQ(reply->receiveTime, c.receive);
        EXPECT_DOUBLE_EQ(reply->transmitTime, c.transmit);
    }
}

TEST(TimeProtocol, SntpReplyIsUsableOnlyWhenItPassesEveryClientCheck)
{
    using V = TimeProtocol::Verdict;
    // Each refused row differs from a good reply in the point it names, and its text gives the
    // offending value. The first byte sets mode and version: 0x65 is 01 100 101, so version 4 in
    // mode 5 (broadcast), which is accepted like mode 4. An originate of kSent + 1 shows that all
    // 64 bits must match. A usable reply has an empty reason.
    const struct {
        const char* what;
        QByteArray bytes;
        V verdict;
        const char* reason;
    } cases[] = {
        {"server, version 4", sntpAnswer(0x24, 2, "\xC0\xA8\x01\x01"), V::Usable, ""},
        {"server, version 1, stratum 15", sntpAnswer(0x0C, 15, "abcd"), V::Usable, ""},
        {"broadcast, leap 1", sntpAnswer(0x65, 1, "GPS\0"), V::Usable, ""},
        {"client's own packet", sntpAnswer(0x1B, 1, "GPS\0"), V::NotServerMode,
         "The reply is not a time server's (mode 3); no time was taken."},
        {"symmetric active", sntpAnswer(0x21, 1, "GPS\0"), V::NotServerMode,
         "The reply is not a time server's (mode 1); no time was taken."},
        {"version 0", sntpAnswer(0x04, 1, "GPS\0"), V::UnknownVersion,
         "The reply has NTP version 0, not 1 to 4; no time was taken."},
        {"version 5", sntpAnswer(0x2C, 1, "GPS\0"), V::UnknownVersion,
         "The reply has NTP version 5, not 1 to 4; no time was taken."},
        {"another request's answer", sntpAnswer(0x24, 1, "GPS\0", kSent + 1), V::NotOurRequest,
         "The reply does not answer this request (its originate timestamp is not the one sent); "
         "no time was taken."},
        {"originate left zero", sntpAnswer(0x24, 1, "GPS\0", 0), V::NotOurRequest,
         "The reply does not answer this request (its originate timestamp is not the one sent); "
         "no time was taken."},
        // Unsynchronised servers send stratum 0 too: the leap indicator speaks first.
        {"leap 3", sntpAnswer(0xE4, 0, "\0\0\0\0"), V::NotSynchronised,
         "SNTP Server is reporting that it is not current synchronized."},
        {"kiss RATE", sntpAnswer(0x24, 0, "RATE"), V::KissCode,
         "The server sent a kiss code: RATE (stratum 0); no time was taken."},
        {"kiss with controls", sntpAnswer(0x24, 0, "D\x1b[N"), V::KissCode,
         "The server sent a kiss code: D [N (stratum 0); no time was taken."},
        {"stratum 16", sntpAnswer(0x24, 16, "GPS\0"), V::UnknownStratum,
         "The reply has stratum 16, not 1 to 15; no time was taken."},
        {"stratum 255", sntpAnswer(0x24, 255, "GPS\0"), V::UnknownStratum,
         "The reply has stratum -1, not 1 to 15; no time was taken."},
        {"transmit zero", sntpAnswer(0x24, 1, "GPS\0", kSent, 0), V::NoTransmitTime,
         "The reply has no transmit time (it is zero); no time was taken."},
    };
    for (const auto& c : cases) {
        const auto reply = TimeProtocol::parseSntpReply(c.bytes, kSent);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->verdict, c.verdict) << c.what;
        // Verdict and text are checked together, so a new verdict or a changed wording needs its
        // row here updated too.
        EXPECT_EQ(TimeProtocol::sntpVerdictText(*reply), c.reason) << c.what;
    }
    // Noise is never a time: the originate timestamp alone rules it out, and
    // the reason is one clean line whatever the bytes.
    QRandomGenerator noise(868);
    // The generator has a fixed seed, so the same 500 packets come up in each run and a failure
    // can be repeated.
    for (int i = 0; i < 500; ++i) {
        QByteArray bytes(48, '\0');
        // Twelve 32-bit words fill exactly the 48 bytes; a larger count would write past the
        // array.
        noise.fillRange(reinterpret_cast<quint32*>(bytes.data()), 12);
        const auto reply = TimeProtocol::parseSntpReply(bytes, kSent);
        ASSERT_TRUE(reply);
        ASSERT_NE(reply->verdict, V::Usable) << bytes.toHex().toStdString();
        const QString reason = TimeProtocol::sntpVerdictText(*reply);
        // The unsynchronised text is the one reason that does not end with the common phrase, so
        // it is matched by its start.
        ASSERT_TRUE(reason.endsWith("no time was taken.") || reason.startsWith("SNTP Server is reporting"))
            << reason.toStdString();
        // Other_Control covers line breaks, escape, DEL and the range from 0x80 to 0x9F, any of
        // which a random reference identifier can hold.
        for (QChar ch : reason)
            ASSERT_NE(ch.category(), QChar::Other_Control) << reason.toStdString();
    }
}

TEST(TimeProtocol, TimeValueIsPlausibleFrom1970ToAYearPastTheBuildDate)
{
    using V = TimeProtocol::Verdict;
    // The build date is an argument of timeValueVerdict, so the limits here do not move with the
    // day the tests are built or run.
    const std::int64_t build = 1798761600; // 2027-01-01 00:00:00 UTC
    const std::uint32_t buildValue = std::uint32_t(build) + TimeProtocol::kEpochDifference;
    // The upper limit itself is still usable and one second more is not, as the rows for yearOn
    // and yearOn + 1 show. The sum stays within 32 bits: the build date alone is 1798761600 +
    // 2208988800 = 4007750400 on the wire.
    const std::uint32_t yearOn = buildValue + std::uint32_t(TimeProtocol::kPlausibleSecondsPastBuild);
    const struct {
        std::uint32_t value;
        V verdict;
    } cases[] = {
        {TimeProtocol::kEpochDifference, V::Usable}, // 1970-01-01 00:00:00
        {TimeProtocol::kEpochDifference - 1, V::Before1970},
        {0x80000000u, V::Before1970},               // 1968
        {buildValue - 86400 * 365 * 10, V::Usable}, // a server ten years behind is still a time
        {buildValue, V::Usable},
        {yearOn, V::Usable},
        {yearOn + 1, V::PastBuildDate},
        {1u, V::PastBuildDate},          // 2036, past the 1900 era
        {0xFFFFFFFFu, V::PastBuildDate}, // 2036
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeProtocol::timeValueVerdict(c.value, build), c.verdict) << c.value;
    // A usable value has no text, as with sntpVerdictText; the two refusals say that the clock is
    // left alone.
    EXPECT_EQ(TimeProtocol::timeValueVerdictText(V::Usable), "");
    EXPECT_EQ(TimeProtocol::timeValueVerdictText(V::Before1970),
              "The server's time is before 1970, which cannot be right; the clock is not set from it.");
    EXPECT_EQ(TimeProtocol::timeValueVerdictText(V::PastBuildDate),
              "The server's time is more than a year past this program's build date, which cannot be "
              "right; the clock is not set from it.");
}

TEST(TimeProtocol, SntpOffsetRoundsWholeHoursOffAndCorrectsTheReplyTime)
{
    const double base = 3900000000.0;
    // t1 is when the request left and t4 when the answer came, by the local clock; t2 and t3 are
    // the server's receive and transmit times. The offset is ((t2 - t1) + (t3 - t4)) / 2, so equal
    // travel times cancel: (0.1875 - 0.1875) / 2 = 0. The corrected time is t4 plus the full
    // offset, while the shown delta drops the nearest whole hours: 7201.5 - 7200 = 1.5. At 1800 s
    // the half hour rounds up to one, which leaves 1800 - 3600 = -1800.
    const struct {
        double t1, t2, t3, t4;
        double offset;
        double shown;
        std::uint32_t timeValue;
        int ms;
    } cases[] = {
        // In step, 0.1875 s each way: no offset, the corrected time is the reply
        // time (fractions that doubles hold exactly at this size).
        {base, base + 0.1875, base + 0.1875, base + 0.375, 0, 0, 3900000000u, 375},
        // Server two hours and 1.5 s ahead: the hours go, the seconds stay.
        {base, base + 7201.5, base + 7201.5, base, 7201.5, 1.5, 3900007201u, 500},
        {base, base - 7201.25, base - 7201.25, base, -7201.25, -1.25, 3899992798u, 750},
        // Half an hour exactly: halves go away from zero, either way.
        {base, base + 1800, base + 1800, base, 1800, -1800, 3900001800u, 0},
        {base, base - 1800, base - 1800, base, -1800, 1800, 3899998200u, 0},
        // The milliseconds are truncated, never rounded up.
        {base, base + 0.0009, base + 0.0009, base, 0.0009, 0.0009, 3900000000u, 0},
    };
    for (const auto& c : cases) {
        TimeProtocol::SntpReply reply;
        reply.receiveTime = c.t2;
        reply.transmitTime = c.t3;
        const auto result = TimeProtocol::sntpOffset(c.t1, c.t4, reply);
        // Doubles near 3.9e9 are about 4.8e-7 apart, so a value like 0.0009 is not exact after the
        // sums and needs this tolerance.
        EXPECT_NEAR(result.offset, c.offset, 1e-6) << c.offset;
        EXPECT_NEAR(result.shownDelta, c.shown, 1e-6) << c.offset;
        EXPECT_EQ(result.timeValue, c.timeValue) << c.offset;
        EXPECT_EQ(result.milliseconds, c.ms) << c.offset;
    }
}

TEST(TimeProtocol, ClockReadingIsTrueUtcInEveryZone)
{
    // The quarter second checks that milliseconds survive the change to seconds since 1900: the
    // expected reading is 3908988800.25. A reading taken through local time would be off by the
    // zone's offset.
    const std::int64_t utcMs = 1'700'000'000'250; // 2023-11-14 22:13:20.250 UTC
    for (const char* tz : {kZoneUtc, kZoneEastTwo, kZoneWestFive, kZoneKolkata, kZoneKathmandu}) {
        // Held in a named variable so that the zone stays in force until the end of the loop body.
        const TimeZoneScope zone(tz);
        EXPECT_NEAR(TimeProtocol::clockReading(utcMs), 1'700'000'000.25 + 2208988800.0, 1e-6) << tz;
    }
}

TEST(TimeProtocol, SntpGivesTheSameDeltaAndServerTimeInEveryZone)
{
    // 0.1 s each way to a server in step, and to one 2 hours ahead: the
    // shown delta is the same whatever the zone, half and quarter hours off
    // UTC included, and the corrected time is the server's true time.
    const std::int64_t sentMs = 1'700'000'000'000;
    const std::int64_t receivedMs = sentMs + 200;
    // The expected shown delta is 0 in both rounds, since the two hours are rounded off; only the
    // offset and the corrected time tell the rounds apart.
    for (const double serverAhead : {0.0, 7200.0}) {
        for (const char* tz : {kZoneUtc, kZoneEastTwo, kZoneWestFive, kZoneKolkata, kZoneKathmandu}) {
            const TimeZoneScope zone(tz);
            TimeProtocol::SntpReply reply;
            // The server reads its clock halfway between sending and receiving, 100 ms from either
            // end, so the travel time cancels out of the offset.
            reply.receiveTime = (sentMs + 100) / 1000.0 + 2208988800.0 + serverAhead;
            reply.transmitTime = reply.receiveTime;
            const auto result = TimeProtocol::sntpOffset(TimeProtocol::clockReading(sentMs),
                                                         TimeProtocol::clockReading(receivedMs), reply);
            EXPECT_NEAR(result.offset, serverAhead, 1e-3) << tz;
            EXPECT_NEAR(result.shownDelta, 0, 1e-3) << tz;
            // The corrected time is the arrival time plus the offset: 1700000000 for a server in
            // step and 1700007200 for the one ahead.
            EXPECT_EQ(TimeProtocol::unixSeconds(result.timeValue), (receivedMs / 1000) + serverAhead) << tz;
            // Off by one is allowed because .200 has no exact double and the milliseconds are
            // truncated, so 199 can come out.
            EXPECT_NEAR(result.milliseconds, 200, 1) << tz;
        }
    }
}

TEST(TimeProtocol, SntpInfoNamesTheReferenceClockOnlyForStratumOne)
{
    TimeProtocol::SntpReply reply;
    reply.version = 3;
    reply.stratum = 1;
    const char id[4] = {'P', 'P', 'S', ' '};
    // The array has no terminating NUL, so exactly four characters are copied, and the text must
    // not read beyond them.
    std::copy(id, id + 4, reply.referenceId);
    EXPECT_EQ(TimeProtocol::sntpInfoText(reply),
              "SNTP Server Info: Stratum=1,  NTP version=3,  Ref Clock ID=PPS  (see RFC 1769)");
    // Control bytes, the NUL padding of a short identifier too, show as blanks.
    const char padded[4] = {'G', 'P', 'S', '\0'};
    std::copy(padded, padded + 4, reply.referenceId);
    EXPECT_EQ(TimeProtocol::sntpInfoText(reply),
              "SNTP Server Info: Stratum=1,  NTP version=3,  Ref Clock ID=GPS  (see RFC 1769)");
    // 0x7F and 0x85 are controls too. All four bytes become blanks and the width stays four, which
    // with the separating blank makes five before the bracket.
    const char controls[4] = {'\n', '\x1b', '\x7f', '\x85'};
    std::copy(controls, controls + 4, reply.referenceId);
    EXPECT_EQ(TimeProtocol::sntpInfoText(reply),
              "SNTP Server Info: Stratum=1,  NTP version=3,  Ref Clock ID=     (see RFC 1769)");
    // The identifier set above is still in the reply; at any stratum but 1 the text leaves it out
    // together with the RFC note.
    reply.stratum = 2;
    EXPECT_EQ(TimeProtocol::sntpInfoText(reply), "SNTP Server Info: Stratum=2,  NTP version=3");
    reply.stratum = -1;
    EXPECT_EQ(TimeProtocol::sntpInfoText(reply), "SNTP Server Info: Stratum=-1,  NTP version=3");
}

TEST(TimeProtocol, DeltaTexts)
{
    // Each part is divided towards zero and keeps the sign of the span, so -65 s is -1 minute and
    // -5 seconds. The last row needs 64 bits: 4000000000 s is 46296 days with 25600 s left, which
    // is 7 h, 6 min and 40 s.
    const struct {
        std::int64_t span;
        const char* text;
    } spans[] = {
        {0, "Delta: 0 days 00:00:00"},       {-65, "Delta: 0 days 00:-1:-5"},
        {7200, "Delta: 0 days 02:00:00"},    {90061, "Delta: 1 days 01:01:01"},
        {-90061, "Delta: -1 days -1:-1:-1"}, {-4000000000, "Delta: -46296 days -7:-6:-40"},
    };
    for (const auto& c : spans)
        EXPECT_EQ(TimeProtocol::spanText(c.span), c.text) << c.span;

    // Six decimals, rounded: 0.0123456 becomes 0.012346. The flag only adds the words "before
    // correction".
    EXPECT_EQ(TimeProtocol::sntpDeltaText(0.0123456, false), "Delta: 0.012346 seconds");
    EXPECT_EQ(TimeProtocol::sntpDeltaText(-1.5, true), "Delta: -1.500000 seconds before correction");
}

TEST(TimeProtocol, AnHourIsCountedInWholeMinutesEitherWay)
{
    // Seconds are cut to whole minutes before the comparison, and exactly 60 minutes already
    // counts: 3599.9 s is 59 minutes and does not, while -3659 s is 60 and does.
    const struct {
        double seconds;
        bool exceeds;
    } cases[] = {{3599.9, false}, {3600, true}, {-3600, true}, {-3659, true},
                 {-3599, false},  {0, false},   {1800, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeProtocol::exceedsAnHour(c.seconds), c.exceeds) << c.seconds;
}

TEST(TimeProtocol, ServerClockIsShownInLocalTime)
{
    // The argument is in seconds since 1970, so one instant, 0, falls on different days by zone.
    // The text ends in a blank because the delta follows on the same line.
    const struct {
        const char* zone;
        const char* text;
    } cases[] = {
        {kZoneUtc, "Time Server Clock: Thu Jan  1 00:00:00 1970. "},
        {kZoneEastTwo, "Time Server Clock: Thu Jan  1 02:00:00 1970. "},
        {kZoneWestFive, "Time Server Clock: Wed Dec 31 19:00:00 1969. "},
    };
    for (const auto& c : cases) {
        const TimeZoneScope zone(c.zone);
        EXPECT_EQ(TimeProtocol::serverClockText(0), c.text) << c.zone;
    }
}

TEST(TimeProtocol, ClockSetFailuresByMeaning)
{
    // EPERM and EACCES must lead to the same message, as both mean that the caller may not set the
    // clock.
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {EPERM, TimeSyncTexts::kNoPrivilege.text},
        {EACCES, TimeSyncTexts::kNoPrivilege.text},
        {EINVAL, "Error setting system time."},
        {ENOSYS, "Error: Cannot set system time under Win32s."},
    };
    // Compares the characters; plain equality on two char pointers would compare addresses.
    for (const auto& c : cases)
        EXPECT_STREQ(TimeProtocol::clockSetFailure(c.error).text, c.text) << c.error;
    // The missing privilege is named, with the one way to have it.
    const QString privilege = TimeProtocol::clockSetFailure(EPERM).toString();
    EXPECT_TRUE(privilege.contains("CAP_SYS_TIME")) << privilege.toStdString();
    EXPECT_TRUE(privilege.contains("run the command as root")) << privilege.toStdString();
    EXPECT_FALSE(privilege.contains("setcap")) << privilege.toStdString();
}
