// The pure pieces of the Ping tab: reply lines and rows, statistics, the
// setup ranges, the AutoPing log and the editor command.

#include "app/SettingsStore.h"
#include "icmp/AutoPingLog.h"
#include "icmp/EchoReply.h"
#include "icmp/PingOutcome.h"
#include "icmp/PingSetup.h"
#include "icmp/PingStatistics.h"
#include "icmp/ReceivedDatagram.h"
#include "icmp/TextEditorCommand.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>

namespace {

constexpr std::uint32_t kSender = 0x0A000105; // 10.0.1.5
// Copied into the packets in host byte order, without a swap, and passed to fromDatagram() in the
// same form.
constexpr std::uint16_t kOurs = 0x4321;
constexpr std::uint32_t kPinged = 0x0A000209; // 10.0.2.9

// A datagram with a 20-byte IP header (TTL 57) unless `bare`, then an ICMP
// message of `type`, `code`, identifier, sequence, a send time of 1000 and
// zeros up to `icmpLength` bytes.
QByteArray datagram(int type, int code, std::uint16_t id, std::uint16_t seq, int icmpLength,
                    bool bare = false)
{
    // Zeros first, then only the fields that fit, so a length of 7 gives a message cut off inside
    // its header.
    QByteArray icmp(icmpLength, '\0');
    const std::uint32_t sendTime = 1000;
    if (icmpLength >= 2) {
        icmp[0] = char(type);
        icmp[1] = char(code);
    }
    if (icmpLength >= 8) {
        std::memcpy(icmp.data() + 4, &id, 2);
        std::memcpy(icmp.data() + 6, &seq, 2);
    }
    // The send time takes the first four data bytes, after the 8-byte ICMP header. A message of 8
    // bytes has none.
    if (icmpLength >= 12)
        std::memcpy(icmp.data() + 8, &sendTime, 4);
    if (bare)
        return icmp;
    QByteArray ip(20, '\0');
    // Version 4 and a header of 5 words, 20 bytes; byte 8 is the TTL. The other header fields stay
    // 0.
    ip[0] = char(0x45);
    ip[8] = char(57);
    return ip + icmp;
}

// An error message of `type` and `code` (36 bytes of ICMP) quoting a request
// with `id` as identifier and sequence, sent to `destination`.
QByteArray errorAbout(int type, int code, std::uint16_t id, std::uint32_t destination = kPinged)
{
    // The 36 bytes are the 8-byte ICMP header, a quoted 20-byte IP header and the first 8 bytes of
    // the quoted request. With the outer IP header of 20 bytes, the quote starts at 28 and its
    // ICMP part at 48.
    QByteArray bytes = datagram(type, code, 0, 0, 36);
    bytes[28] = char(0x45);
    bytes[28 + 9] = 1;
    // Addresses in an IP header are in network byte order, unlike kSender and kPinged, which are
    // host-order numbers.
    const std::uint32_t wire = qToBigEndian(destination);
    std::memcpy(bytes.data() + 28 + 16, &wire, 4);
    // Type 8 is an echo request; its identifier and sequence lie 4 and 6 bytes on, at 52 and 54.
    bytes[48] = 8;
    std::memcpy(bytes.data() + 52, &id, 2);
    std::memcpy(bytes.data() + 54, &id, 2);
    return bytes;
}

// Shows which packets end a round on the raw path: an echo reply with our identifier, or an error
// that quotes our request to the pinged host. The other packets here are shown and passed over.
TEST(PingOutcomeTest, RawSocketDatagrams)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString line;
        QStringList row;
        // received: the packet answers the round. timed: it also gives a round trip, which only
        // our own echo replies do here.
        bool received;
        bool timed;
    };
    // Sizes follow the kind of packet. A reply or a message shows its ICMP length less the 8-byte
    // header: 56 gives 48, 36 gives 28, 12 gives 4. A packet that is not ours shows the whole
    // datagram with its IP header: 20 + 56 = 76. Under 28 bytes in all, as with 20 + 7, it is
    // reported as short.
    const Case cases[] = {
        {"our reply",
         datagram(0, 0, kOurs, kOurs, 56),
         "\r\nReply type 0 from 10.0.1.5: 48 bytes in 25 msec. TTL: 57",
         {"10.0.1.5", "48", "25", "57", "0", ""},
         true,
         true},
        // Another pinger may use our identifier as its sequence.
        {"our identifier as another's sequence",
         datagram(0, 0, 7, kOurs, 56),
         "\r\nReceived 76 bytes from 10.0.1.5. Not our packet.",
         {"10.0.1.5", "76", "*", "57", "0", "Not our packet."},
         false,
         false},
        {"reply without IP header",
         datagram(0, 0, kOurs, kOurs, 56, true),
         "\r\nReply type 0 from 10.0.1.5: 48 bytes in 25 msec.",
         {"10.0.1.5", "48", "25", "*", "0", ""},
         true,
         true},
        {"28 bytes: a reply without data",
         datagram(0, 0, kOurs, kOurs, 8),
         "\r\nReply type 0 from 10.0.1.5: 0 bytes in 1025 msec. TTL: 57",
         {"10.0.1.5", "0", "1025", "57", "0", ""},
         true,
         true},
        {"not ours",
         datagram(0, 0, 1, 2, 56),
         "\r\nReceived 76 bytes from 10.0.1.5. Not our packet.",
         {"10.0.1.5", "76", "*", "57", "0", "Not our packet."},
         false,
         false},
        {"time exceeded",
         errorAbout(11, 0, kOurs),
         "\r\nRcvd pkt type 11 (Time Exceed) Code=0: [10.0.1.5]",
         {"10.0.1.5", "28", "*", "57", "11", "Type=Time Exceed, Code=0"},
         true,
         false},
        // Say the answer to a name lookup of this host.
        {"unreachable about another program's request",
         errorAbout(3, 3, 0x0035),
         "\r\nReceived 56 bytes from 10.0.1.5. Not our packet.",
         {"10.0.1.5", "56", "*", "57", "0", "Not our packet."},
         false,
         false},
        {"unreachable about a request to another host",
         errorAbout(3, 1, kOurs, kPinged + 1),
         "\r\nReceived 56 bytes from 10.0.1.5. Not our packet.",
         {"10.0.1.5", "56", "*", "57", "0", "Not our packet."},
         false,
         false},
        {"type 17",
         datagram(17, 3, 0, 0, 12),
         "\r\nRcvd pkt type 17 (Out-of-range) Code=3: [10.0.1.5]",
         {"10.0.1.5", "4", "*", "57", "17", "Type=Out-of-range, Code=3"},
         false,
         false},
        {"27 bytes: short",
         datagram(0, 0, kOurs, kOurs, 7),
         "\r\nReceived short packet, (27 bytes) from 10.0.1.5\n",
         {"10.0.1.5", "27", "*", "57", "*", "Received short packet"},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round trip is 1032 - 7 - 1000 = 25 ms: the two receive values, less the send time in
        // the packet. A reply without data has no send time, which then counts as 0, so 1032 - 7
        // gives 1025. The microseconds are handed in separately.
        const PingOutcome outcome = PingOutcome::fromDatagram(ReceivedDatagram::parse(c.bytes, kSender),
                                                              kOurs, kPinged, ReceiveTime{1032, 7}, 25000);
        EXPECT_EQ(outcome.line, c.line);
        EXPECT_EQ(outcome.row, c.row);
        EXPECT_EQ(outcome.received, c.received);
        // What does not answer the round is shown, and the round waits on.
        EXPECT_EQ(outcome.passedOver, !c.received);
        // An answer that is not timed is noted as another type, which the statistics count without
        // a round trip.
        EXPECT_EQ(outcome.otherType, c.received && !c.timed);
        EXPECT_EQ(outcome.roundTrip.has_value(), c.timed);
        EXPECT_FALSE(outcome.alsoToSummary);
    }
}

TEST(PingOutcomeTest, EchoServiceRepliesTimeOutsAndErrors)
{
    // Fields in order: answered, sender, status, round trip of 12 ms, 48 data bytes, TTL 63.
    EchoReply reply{true, kSender, 0, 12, 48, 63};
    PingOutcome outcome = PingOutcome::fromEchoReply(reply, 0x0A000209);
    EXPECT_EQ(outcome.line, "\r\nReply type 0 from 10.0.1.5: 48 bytes in 12 msec. TTL: 63");
    // The type column reads "type 0" here, where the raw path writes just "0".
    EXPECT_EQ(outcome.row, QStringList({"10.0.1.5", "48", "12", "63", "type 0", ""}));
    EXPECT_EQ(outcome.roundTrip, 12u);

    // Status 11013 is the echo service's code for a TTL that ran out in transit. It is shown as
    // type 11 and still counts as received.
    reply.status = 11013;
    reply.dataSize = 0;
    outcome = PingOutcome::fromEchoReply(reply, 0x0A000209);
    EXPECT_EQ(outcome.line, "\r\nReply type 11 from 10.0.1.5: 0 bytes in 12 msec. TTL: 63");
    EXPECT_TRUE(outcome.received);

    const QStringList timeoutRow{"10.0.2.9", "*", "*",
                                 "*",        "*", "Timeout: No data received from target host."};
    // A default EchoReply means that nothing came. The row then names the pinged address, the
    // second argument, since there is no sender; it is the same row that timeout() gives.
    outcome = PingOutcome::fromEchoReply(EchoReply{}, 0x0A000209);
    EXPECT_EQ(outcome.line, "\r\nTimeout: No data received from target host.");
    EXPECT_EQ(outcome.row, timeoutRow);
    EXPECT_FALSE(outcome.received);
    EXPECT_EQ(PingOutcome::timeout(0x0A000209).row, timeoutRow);

    // The row gives 56 for the 40 passed in, 16 more, while shortSend() below takes the full 56 at
    // once.
    outcome = PingOutcome::sendError(0x0A000209, 40, 10055, "Boom.");
    EXPECT_EQ(outcome.line, "\r\nsendto error: Boom.");
    EXPECT_EQ(outcome.row, QStringList({"10.0.2.9", "56", "*", "*", "*", "Error: Boom."}));
    outcome = PingOutcome::shortSend(0x0A000209, 56, 20);
    EXPECT_EQ(outcome.line, "\r\nerror: sendto wrote 56 bytes, return=20");
    EXPECT_EQ(outcome.row.value(5), "Error: sendto wrote 56 bytes, return=20");
    // A receive error belongs to no address, so it gives no row, and its line goes to the summary
    // as well.
    outcome = PingOutcome::receiveError(10050, "Bad.");
    EXPECT_EQ(outcome.line, "\r\nrecvfrom error: Bad.");
    EXPECT_TRUE(outcome.row.isEmpty());
    EXPECT_TRUE(outcome.alsoToSummary);
}

// Each kind of outcome gives its record type and exactly these keys and
// values; a round trip's milliseconds are the line's, its microseconds the
// socket's.
TEST(PingOutcomeTest, EachOutcomeGivesTheRecordOfWhatItShows)
{
    const ReceiveTime received{1032, 7};
    // 25321 us stands beside the 25 ms worked out from the packet's send time, so a mix-up of the
    // two sources would show.
    const auto fromRaw = [&](const QByteArray& bytes) {
        return PingOutcome::fromDatagram(ReceivedDatagram::parse(bytes, kSender), kOurs, kPinged, received,
                                         25321);
    };
    EchoReply serviceError{true, kSender, 11013, 12, 0, 63};
    // 11876 us next to 12 ms: the microseconds are reported as given, not derived from the
    // milliseconds.
    serviceError.roundTripUs = 11876;
    serviceError.icmpType = 11;
    struct Case {
        const char* name;
        PingOutcome outcome;
        const char* type;
        QJsonObject fields;
    };
    // What was not measured is left out of the record: no ttl without an IP header, no round trip
    // for an error on the raw path, no address for a receive error. The service's error reply does
    // carry a round trip. A short send is an error with code 0 and a text of its own.
    const Case cases[] = {
        {"our reply",
         fromRaw(datagram(0, 0, kOurs, kOurs, 56)),
         "reply",
         {{"number", 3},
          {"address", "10.0.1.5"},
          {"bytes", 48},
          {"ttl", 57},
          {"rtt_ms", 25},
          {"rtt_us", 25321},
          {"icmp_type", 0},
          {"icmp_code", 0}}},
        {"no IP header: no TTL",
         fromRaw(datagram(0, 0, kOurs, kOurs, 56, true)),
         "reply",
         {{"number", 3},
          {"address", "10.0.1.5"},
          {"bytes", 48},
          {"rtt_ms", 25},
          {"rtt_us", 25321},
          {"icmp_type", 0},
          {"icmp_code", 0}}},
        {"another ICMP type",
         fromRaw(errorAbout(3, 1, kOurs)),
         "message",
         {{"number", 3},
          {"address", "10.0.1.5"},
          {"bytes", 28},
          {"ttl", 57},
          {"icmp_type", 3},
          {"icmp_code", 1},
          {"icmp_text", "Dest unreachable"}}},
        {"not ours",
         fromRaw(datagram(0, 0, 7, 7, 56)),
         "packet",
         {{"number", 3}, {"address", "10.0.1.5"}, {"bytes", 76}, {"ttl", 57}, {"reason", "Not our packet."}}},
        {"short",
         fromRaw(datagram(0, 0, kOurs, kOurs, 7)),
         "packet",
         {{"number", 3},
          {"address", "10.0.1.5"},
          {"bytes", 27},
          {"ttl", 57},
          {"reason", "Received short packet"}}},
        {"echo service, TTL expired",
         PingOutcome::fromEchoReply(serviceError, 0x0A000209),
         "message",
         {{"number", 3},
          {"address", "10.0.1.5"},
          {"bytes", 0},
          {"ttl", 63},
          {"rtt_ms", 12},
          {"rtt_us", 11876},
          {"icmp_type", 11},
          {"icmp_code", 0},
          {"status_code", 11013},
          {"status_text", "type 11"}}},
        {"time-out", PingOutcome::timeout(0x0A000209), "timeout", {{"number", 3}, {"address", "10.0.2.9"}}},
        {"send error",
         PingOutcome::sendError(0x0A000209, 40, 10055, "Boom."),
         "error",
         {{"number", 3}, {"address", "10.0.2.9"}, {"error_code", 10055}, {"error_text", "Boom."}}},
        {"short send",
         PingOutcome::shortSend(0x0A000209, 56, 20),
         "error",
         {{"number", 3},
          {"address", "10.0.2.9"},
          {"error_code", 0},
          {"error_text", "sendto wrote 56 bytes, return=20"}}},
        {"receive error",
         PingOutcome::receiveError(10050, "Bad."),
         "error",
         {{"number", 3}, {"error_code", 10050}, {"error_text", "Bad."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.outcome.recordType(), c.type);
        // Whole objects are compared, so a key too many fails as well as a missing one. The 3
        // comes back as number.
        EXPECT_EQ(c.outcome.recordFields(3), c.fields);
    }
}

TEST(PingStatisticsTest, RecordFiguresAreTheLinesOnesWithMicrosecondsBeside)
{
    struct Case {
        const char* name;
        std::uint32_t sent, received;
        bool otherTypeFirst;
        std::initializer_list<std::pair<std::uint32_t, std::int64_t>> roundTrips; // ms, us
        QJsonObject fields;
    };
    // In the first case the averages are 21 / 3 = 7 ms and 21400 / 3 = 7133 us, both cut to whole
    // numbers, and the loss is 1 * 100 / 4 = 25. In the second the untimed answer counts in the
    // division: 8 / 2 = 4 ms.
    const Case cases[] = {
        {"three timed replies: the average is over the received",
         4,
         3,
         false,
         {{10, 10400}, {3, 2900}, {8, 8100}},
         {{"sent", 4},
          {"received", 3},
          {"lost", 1},
          {"loss_percent", 25},
          {"rtt_min_ms", 3},
          {"rtt_min_us", 2900},
          {"rtt_avg_ms", 7},
          {"rtt_avg_us", 7133},
          {"rtt_max_ms", 10},
          {"rtt_max_us", 10400}}},
        {"an earlier other type makes the minimum 0",
         2,
         2,
         true,
         {{8, 8200}},
         {{"sent", 2},
          {"received", 2},
          {"lost", 0},
          {"loss_percent", 0},
          {"rtt_min_ms", 0},
          {"rtt_min_us", 0},
          {"rtt_avg_ms", 4},
          {"rtt_avg_us", 4100},
          {"rtt_max_ms", 8},
          {"rtt_max_us", 8200}}},
        // A round trip that was never measured is null, not left out.
        {"nothing came: no round trips",
         3,
         0,
         false,
         {},
         {{"sent", 3},
          {"received", 0},
          {"lost", 3},
          {"loss_percent", 100},
          {"rtt_min_ms", QJsonValue::Null},
          {"rtt_min_us", QJsonValue::Null},
          {"rtt_avg_ms", QJsonValue::Null},
          {"rtt_avg_us", QJsonValue::Null},
          {"rtt_max_ms", QJsonValue::Null},
          {"rtt_max_us", QJsonValue::Null}}},
        {"nothing sent",
         0,
         0,
         false,
         {},
         {{"sent", 0},
          {"received", 0},
          {"lost", 0},
          {"loss_percent", 0},
          {"rtt_min_ms", QJsonValue::Null},
          {"rtt_min_us", QJsonValue::Null},
          {"rtt_avg_ms", QJsonValue::Null},
          {"rtt_avg_us", QJsonValue::Null},
          {"rtt_max_ms", QJsonValue::Null},
          {"rtt_max_us", QJsonValue::Null}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PingStatistics statistics;
        statistics.sent = c.sent;
        statistics.received = c.received;
        // Must come before the round trips: the case expects the minimum of 0 that an earlier
        // answer of another type leaves.
        if (c.otherTypeFirst)
            statistics.noteOtherType();
        for (const auto& [ms, us] : c.roundTrips)
            statistics.addRoundTrip(ms, us);
        EXPECT_EQ(statistics.resultFields(), c.fields);
    }
}

TEST(PingStatisticsTest, LossAndRoundTripLines)
{
    struct Case {
        std::uint32_t sent, received;
        std::initializer_list<std::uint32_t> roundTrips;
        bool otherTypeFirst;
        const char* loss;
        const char* roundTrip;
    };
    // Averages are cut: 20 / 5 = 4, 11 / 2 = 5. So is the loss: 2 * 100 / 3 = 66. With nothing
    // sent, both lines are empty and no percentage is shown.
    const Case cases[] = {
        {5,
         5,
         {3, 1, 2, 9, 5},
         false,
         "\r\n5 packets transmitted, 5 packets received, 0% packet loss",
         "\r\nround-trip (ms) min/avg/max = 1/4/9"},
        {3,
         2,
         {4, 7},
         false,
         "\r\n3 packets transmitted, 2 packets received, 33% packet loss",
         "\r\nround-trip (ms) min/avg/max = 4/5/7"},
        {3,
         1,
         {10},
         false,
         "\r\n3 packets transmitted, 1 packets received, 66% packet loss",
         "\r\nround-trip (ms) min/avg/max = 10/10/10"},
        {4, 0, {}, false, "\r\n4 packets transmitted, 0 packets received, 100% packet loss", ""},
        // Answers of other types are counted but not timed: no round-trip line.
        {2, 2, {}, true, "\r\n2 packets transmitted, 2 packets received, 0% packet loss", ""},
        // The average is over every answer; an earlier other type makes the minimum 0.
        {2,
         2,
         {8},
         true,
         "\r\n2 packets transmitted, 2 packets received, 0% packet loss",
         "\r\nround-trip (ms) min/avg/max = 0/4/8"},
        {0, 0, {}, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        PingStatistics statistics;
        statistics.sent = c.sent;
        statistics.received = c.received;
        if (c.otherTypeFirst)
            statistics.noteOtherType();
        for (std::uint32_t ms : c.roundTrips)
            statistics.addRoundTrip(ms, ms * 1000);
        EXPECT_EQ(statistics.lossLine(), c.loss);
        EXPECT_EQ(statistics.roundTripLine(), c.roundTrip);
    }
}

TEST(PingSetupTest, RangesAndMessage)
{
    struct Case {
        const char* key;
        const char* text;
        // Empty when the text is out of range or not a number.
        std::optional<int> value;
        const char* message;
    };
    // The message depends on the field alone, so it is the same for accepted and refused text. The
    // limits themselves are accepted: 1 for Frequency, 20000 for Timeout, 4000 for PacketLength, 0
    // for the threshold.
    const Case cases[] = {
        {"Frequency", "1", 1, "Please enter an integer between 1 and 5000."},
        {"Frequency", "5001", std::nullopt, "Please enter an integer between 1 and 5000."},
        {"Timeout", "20000", 20000, "Please enter an integer between 1 and 20000."},
        {"TTL", "0", std::nullopt, "Please enter an integer between 1 and 255."},
        {"NumberOfPackets", "257", std::nullopt, "Please enter an integer between 1 and 256."},
        {"PacketLength", "3", std::nullopt, "Please enter an integer between 4 and 4000."},
        {"PacketLength", "4000", 4000, "Please enter an integer between 4 and 4000."},
        {"AutoPingPercentThreshold", "0", 0, "Please enter an integer between 0 and 100."},
        {"AutoPingFrequency", "10000", 10000, "Please enter an integer between 1 and 10000."},
        {"AutoPingFrequency", "ten", std::nullopt, "Please enter an integer between 1 and 10000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        const auto field =
            std::find_if(PingSetup::kNumberFields.begin(), PingSetup::kNumberFields.end(),
                         [&](const PingSetup::Field& f) { return QLatin1String(f.key) == c.key; });
        // Stops the test at a misspelt key, before the iterator is dereferenced.
        ASSERT_NE(field, PingSetup::kNumberFields.end());
        EXPECT_EQ(PingSetup::parse(*field, c.text), c.value);
        EXPECT_EQ(PingSetup::rangeMessage(*field), c.message);
    }
}

// A stored number out of range is moved to the nearest limit, not replaced by the default: TTL 300
// becomes 255, PacketLength 8192 becomes 4000, Frequency 0 becomes 1.
TEST(PingSetupTest, StoredValuesAreHeldToTheDialogRanges)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("s.conf"));
    const std::pair<const char*, int> stored[] = {
        {"Frequency", 0},         {"Timeout", 20001},         {"TTL", 300},
        {"NumberOfPackets", -1},  {"PacketLength", 8192},     {"AutoPingPercentThreshold", -5},
        {"AutoPingFrequency", 0}, {"DontFragmentPackets", 5},
    };
    for (const auto& [key, value] : stored)
        store.writeInt("PingSetup", key, value);

    // Starts from the defaults, so fields that were not stored must keep theirs after the read.
    PingSetup expected;
    expected.frequency = 1;
    expected.timeout = 20000;
    expected.ttl = 255;
    expected.numberOfPackets = 1;
    expected.packetLength = 4000;
    expected.autoPingPercentThreshold = 0;
    expected.autoPingFrequency = 1;
    expected.dontFragmentPackets = false; // a check box value other than 0 or 1 is the default
    EXPECT_EQ(PingSetup::read(store), expected);
}

TEST(AutoPingLogTest, ThresholdIsStrictAndNoAnswerAlwaysLogs)
{
    struct Case {
        std::uint32_t sent, received;
        int threshold;
        const char* entry; // empty: nothing logged
    };
    const char* above = " lost packet count went above autoping threshold";
    const char* none = " no rcvd packets - 100% loss";
    // The loss has to exceed the threshold: 3 lost of 5 is 60%, above 50; 2 lost is 40%, not above
    // it. With no answers the threshold does not matter: 100% is not above 100, yet an entry is
    // written, and at threshold 0 the no-answer text takes the place of the other.
    const Case cases[] = {
        {5, 2, 50, above}, {5, 3, 50, ""},    {5, 4, 0, above}, {5, 5, 0, ""},
        {5, 1, 100, ""},   {5, 0, 100, none}, {5, 0, 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent * 1000 + c.received * 100 + c.threshold);
        // A new folder for each case, as entries add up in one file.
        QTemporaryDir dir;
        const QString path = dir.filePath("autoping.log");
        const AutoPingLog log(path, [] { return QDateTime(QDate(2023, 3, 5), QTime(14, 7, 9)); });
        PingStatistics statistics;
        statistics.sent = c.sent;
        statistics.received = c.received;
        EXPECT_EQ(log.checkLoss(statistics, c.threshold), *c.entry != '\0');
        QFile file(path);
        // A file that cannot be opened, because nothing was written, reads as an empty log.
        const QString logged =
            file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
        EXPECT_EQ(logged, *c.entry ? QString("\r\n\r\n\t\t***\r\nSun, 05 Mar 2023 14:07:09") + c.entry : "");
    }
}

TEST(AutoPingLogTest, FullSetIsAStampThenTheResults)
{
    QTemporaryDir dir;
    const AutoPingLog log(dir.filePath("autoping.log"),
                          [] { return QDateTime(QDate(2024, 12, 31), QTime(9, 0, 0)); });
    // In a full-set entry a line break follows the stamp, where an alarm's text goes on in the
    // same line. The results are written unchanged.
    log.logSet("Pinging x\r\n");
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "\r\n\r\n\t\t***\r\nTue, 31 Dec 2024 09:00:00\r\nPinging x\r\n");
}

TEST(TextEditorCommandTest, VisualThenEditorThenTheDefaultHandler)
{
    struct Case {
        const char* visual;
        const char* editor;
        const char* program;
        QStringList arguments;
    };
    // The first command is split at the space, so "code --wait" gives a program and an argument,
    // with the file last. A value of blanks counts as unset. With neither editor given the program
    // is empty and there are no arguments, not even the file.
    const Case cases[] = {
        {"code --wait", "vi", "code", {"--wait", "/d/autoping.log"}},
        {"", "nano", "nano", {"/d/autoping.log"}},
        {"  ", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visual);
        const TextEditorCommand command = TextEditorCommand::forFile("/d/autoping.log", c.visual, c.editor);
        EXPECT_EQ(command.program, c.program);
        EXPECT_EQ(command.arguments, c.arguments);
    }
}

} // namespace
