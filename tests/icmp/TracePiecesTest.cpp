// The pieces of the Trace Route tab: the raw-socket classifier on byte
// fixtures, the lines no loopback trace can provoke, the setup dialog's
// checks and the echo identifiers.

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "icmp/EchoIdentifierPool.h"
#include "icmp/EchoStatus.h"
#include "icmp/ReceivedDatagram.h"
#include "icmp/TraceClassifier.h"
#include "icmp/TraceHop.h"
#include "icmp/TraceSetup.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <QJsonObject>

#include <cstring>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// Identifiers and sequences are copied into the fixtures in the machine's own byte order, without
// a swap. On a little-endian machine this one is stored as 17 5A, and the classifier has to read
// it back the same way to match.
constexpr std::uint16_t kOurs = 0x5A17;
constexpr std::uint32_t kTraced = 0x0A000209;

// Builds a header of zeros whose size follows from the low four bits of `firstByte`, counted in
// 32-bit words: 0x45 gives 20 bytes, 0x46 gives 24 and 0x47 gives 28. Only the first byte, the
// time to live (64) and the protocol (1, ICMP) are filled in; total length, checksum and addresses
// stay zero.
QByteArray ipHeader(int firstByte)
{
    QByteArray header((firstByte & 0x0F) * 4, '\0');
    header[0] = char(firstByte);
    header[8] = 64;
    header[9] = 1;
    return header;
}

// The eight header bytes hold the type at 0, the identifier at 4 and the sequence at 6. Code and
// checksum stay zero, so no fixture carries a valid checksum.
QByteArray icmp(int type, std::uint16_t identifier, std::uint16_t sequence, int dataBytes = 0)
{
    QByteArray message(8 + dataBytes, '\0');
    message[0] = char(type);
    std::memcpy(message.data() + 4, &identifier, 2);
    std::memcpy(message.data() + 6, &sequence, 2);
    return message;
}

// An error message of `type` quoting the IP header and the first 8 bytes of
// an echo request.
QByteArray quoting(int type, std::uint16_t identifier, std::uint16_t sequence, int quotedHeader = 0x45,
                   std::uint32_t destination = kTraced)
{
    // The destination goes to offset 16 of the quoted header, not of the outer one. This is how a
    // row can report an error about a request sent to some other host.
    QByteArray quoted = ipHeader(quotedHeader);
    const std::uint32_t wire = qToBigEndian(destination);
    std::memcpy(quoted.data() + 16, &wire, 4);
    // With the default arguments this comes to 20 + 8 + 20 + 8 = 56 bytes. A quoted header of 0x47
    // moves the quoted identifier 8 bytes further on, so it can be found only by using the quoted
    // header's own length.
    return ipHeader(0x45) + icmp(type, 0, 0) + quoted + icmp(8, identifier, sequence);
}

TEST(TraceClassifierTest, ClassifiesByteFixtures)
{
    using Verdict = TraceClassifier::Verdict;
    // `lastSequence` is the sequence of the latest request. Our identifier and the traced address
    // are the same for all rows and are passed in the loop.
    struct Case {
        const char* name;
        QByteArray bytes;
        std::uint16_t lastSequence;
        Verdict verdict;
    };
    // Most rows differ from a matching packet in one respect. A wrong identifier or quoted
    // destination gives NotOurPacket, while our identifier with another sequence gives
    // KeepWaiting, whether that sequence is lower or higher. The row that quotes too little ends
    // after the quoted IP header, so there is no identifier to compare. The last row is one byte
    // less than the 20 + 8 that an IP and an ICMP header need.
    const Case cases[] = {
        {"echo reply to the last request", ipHeader(0x45) + icmp(0, kOurs, 7, 48), 7, Verdict::Answer},
        {"echo reply, bare ICMP", icmp(0, kOurs, 7, 48), 7, Verdict::Answer},
        {"echo reply behind an options word", ipHeader(0x46) + icmp(0, kOurs, 7, 48), 7, Verdict::Answer},
        {"echo reply to an earlier request", ipHeader(0x45) + icmp(0, kOurs, 6, 48), 7, Verdict::KeepWaiting},
        // The sequence is not the identifier: a reply whose sequence happens
        // to equal ours is still somebody else's.
        {"echo reply of another identifier", ipHeader(0x45) + icmp(0, 0x1111, kOurs, 48), 7,
         Verdict::NotOurPacket},
        {"time exceeded for the last request", quoting(11, kOurs, 7), 7, Verdict::Answer},
        {"time exceeded quoting options", quoting(11, kOurs, 7, 0x47), 7, Verdict::Answer},
        {"time exceeded for an earlier request", quoting(11, kOurs, 6), 7, Verdict::KeepWaiting},
        {"time exceeded for another identifier", quoting(11, 0x1111, 7), 7, Verdict::NotOurPacket},
        {"time exceeded quoting too little", (ipHeader(0x45) + icmp(11, 0, 0) + ipHeader(0x45)), 7,
         Verdict::NotOurPacket},
        // Unsigned 16-bit comparison: 0x8000 is above 0x7FFF, not below 0.
        {"sequence below, unsigned", quoting(11, kOurs, 0x7FFF), 0x8000, Verdict::KeepWaiting},
        {"sequence above, unsigned", quoting(11, kOurs, 0xFFFF), 1, Verdict::KeepWaiting},
        {"time exceeded about another destination", quoting(11, kOurs, 7, 0x45, kTraced + 1), 7,
         Verdict::NotOurPacket},
        {"unreachable quoting our request", quoting(3, kOurs, 7), 7, Verdict::OtherType},
        // Say an answer to the host's own name lookup.
        {"unreachable quoting another request", quoting(3, 0x1111, 0), 7, Verdict::NotOurPacket},
        {"timestamp reply, about no request", ipHeader(0x45) + icmp(14, 0, 0, 12), 7, Verdict::OtherMessage},
        {"27 bytes", (ipHeader(0x45) + icmp(0, kOurs, 7)).left(27), 7, Verdict::Short},
    };
    for (const Case& c : cases) {
        const ReceivedDatagram datagram = ReceivedDatagram::parse(c.bytes, 0x0A000001);
        EXPECT_EQ(TraceClassifier::classify(datagram, kOurs, c.lastSequence, kTraced), c.verdict) << c.name;
    }
}

TEST(TraceHopTest, LinesAndRowsThatNoLoopbackTraceProvokes)
{
    struct Case {
        const char* name;
        TraceHop hop;
        QString line;
        QStringList row;
    };
    // Gives `ttl` and `number` the same value, so a case that needs to tell them apart has to
    // change one. The address is 10.0.1.2.
    auto hop = [](TraceHop::Kind kind) {
        TraceHop h;
        h.kind = kind;
        h.ttl = 4;
        h.number = 4;
        h.address = 0x0A000102;
        return h;
    };
    // Has a name and an error status but no byte count, and the expected line accordingly leaves
    // out the "bytes in" part that the destination's line has.
    TraceHop unreachable = hop(TraceHop::Kind::EchoServiceReply);
    unreachable.status = EchoStatus::kHostUnreachable;
    unreachable.roundTrip = 12;
    unreachable.name = QStringLiteral("gw.lab");
    TraceHop destination = hop(TraceHop::Kind::EchoServiceReply);
    destination.fromDestination = true;
    destination.bytes = 48;
    destination.roundTrip = 3;
    // Here `number` is 2 while `ttl` stays 4: the line starts with the number and the row with the
    // ttl.
    TraceHop shortDatagram = hop(TraceHop::Kind::Short);
    shortDatagram.number = 2;
    shortDatagram.bytes = 24;
    TraceHop sendError = hop(TraceHop::Kind::SendError);
    sendError.errorText = QStringLiteral("No buffer space is available.");
    // The line and the row word this differently, "return = 20" against "return=20", so one text
    // can't serve for both.
    TraceHop shortSend = hop(TraceHop::Kind::ShortSend);
    shortSend.asked = 56;
    shortSend.sent = 20;
    TraceHop receiveError = hop(TraceHop::Kind::ReceiveError);
    receiveError.errorText = QStringLiteral("Network is down.");

    // Expected lines begin with the line break instead of ending in one. In the rows, "?" stands
    // for the missing name of a host that answered, and "*" for a column the result has no value
    // for.
    const Case cases[] = {
        {"echo service, a router's error status",
         unreachable,
         "\r\n4:Rcvd pkt type 3: Host unreachable: [10.0.1.2] gw.lab in 12 msec.",
         {"4", "10.0.1.2", "gw.lab", "12", "type 3: Host unreachable", ""}},
        {"echo service, the destination without a name",
         destination,
         "\r\n4:Rcvd pkt type 0:  [10.0.1.2] ?, 48 bytes in 3 msec.",
         {"4", "10.0.1.2", "?", "3", "type 0", ""}},
        {"short datagram: its line ends in a bare line feed",
         shortDatagram,
         "\r\n2:Received short packet, (24 bytes) from 10.0.1.2\n",
         {"4", "10.0.1.2", "*", "*", "*", "Received short packet, (24 bytes)"}},
        {"sendto failed",
         sendError,
         "\r\nsendto error: No buffer space is available.",
         {"4", "*", "*", "*", "*", "Error: No buffer space is available."}},
        {"sendto sent less",
         shortSend,
         "\r\nerror: sendto wrote 56 bytes, return = 20",
         {"4", "*", "*", "*", "*", "Error: sendto wrote 56 bytes, return=20"}},
        {"recvfrom failed: a line, no row", receiveError, "\r\nrecvfrom error: Network is down.", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hop.line(), c.line) << c.name;
        EXPECT_EQ(c.hop.row(), c.row) << c.name;
    }
}

// Each kind of probe result gives its record type and exactly these keys.
TEST(TraceHopTest, EachProbeResultGivesTheRecordOfWhatItShows)
{
    // Unlike the helper in the test above, this one also sets `attempt`, because the records carry
    // it next to the ttl. `number` is set too but appears in no expected record.
    auto hop = [](TraceHop::Kind kind) {
        TraceHop h;
        h.kind = kind;
        h.ttl = 4;
        h.number = 4;
        h.attempt = 2;
        h.address = 0x0A000102;
        return h;
    };
    // The code is left at its default, which the record shows as 0 and not as null.
    TraceHop timeExceeded = hop(TraceHop::Kind::Answer);
    timeExceeded.type = 11;
    timeExceeded.roundTrip = 12;
    timeExceeded.roundTripUs = 12480;
    timeExceeded.name = QStringLiteral("gw.lab");
    // 2950 microseconds cut down to whole milliseconds would be 2, but the record must say 3, the
    // value of `roundTrip`.
    TraceHop destination = hop(TraceHop::Kind::EchoServiceReply);
    destination.fromDestination = true;
    destination.bytes = 48;
    destination.roundTrip = 3;
    destination.roundTripUs = 2950;
    // Neither round-trip field is set here, and that is what must come out as null in `rtt_ms` and
    // `rtt_us`.
    TraceHop unreachable = hop(TraceHop::Kind::OtherType);
    unreachable.type = 3;
    unreachable.code = 1;
    TraceHop notOurs = hop(TraceHop::Kind::NotOurPacket);
    notOurs.bytes = 76;
    TraceHop sendError = hop(TraceHop::Kind::SendError);
    sendError.errorCode = 10055;
    sendError.errorText = QStringLiteral("No buffer space is available.");
    // No error code or text is set, so the record reports code 0 and makes its text from `asked`
    // and `sent`.
    TraceHop shortSend = hop(TraceHop::Kind::ShortSend);
    shortSend.asked = 56;
    shortSend.sent = 20;

    // The two keys common to all expected records. A probe without a reply has these and nothing
    // more.
    const QJsonObject probe{{"ttl", 4}, {"attempt", 2}};
    // Works on a copy, so `probe` stays as it is for the next row. A key given in `more` would
    // replace one of the same name.
    const auto with = [&probe](const QJsonObject& more) {
        QJsonObject all = probe;
        for (auto it = more.begin(); it != more.end(); ++it)
            all.insert(it.key(), it.value());
        return all;
    };
    struct Case {
        const char* name;
        TraceHop hop;
        const char* type;
        QJsonObject fields;
    };
    // The fields depend on the kind of result: only the echo service row has `bytes` with a status
    // code and text, and only the raw row of another type has `icmp_text`.
    const Case cases[] = {
        {"raw time exceeded with its name", timeExceeded, "hop",
         with({{"address", "10.0.1.2"},
               {"name", "gw.lab"},
               {"from_destination", false},
               {"icmp_type", 11},
               {"icmp_code", 0},
               {"rtt_ms", 12},
               {"rtt_us", 12480}})},
        {"echo service, the destination", destination, "hop",
         with({{"address", "10.0.1.2"},
               {"name", QJsonValue::Null},
               {"from_destination", true},
               {"icmp_type", 0},
               {"icmp_code", 0},
               {"rtt_ms", 3},
               {"rtt_us", 2950},
               {"bytes", 48},
               {"status_code", 0},
               {"status_text", "type 0"}})},
        // What was not found or not measured is there, as null.
        {"raw, another type: untimed", unreachable, "hop",
         with({{"address", "10.0.1.2"},
               {"name", QJsonValue::Null},
               {"from_destination", false},
               {"icmp_type", 3},
               {"icmp_code", 1},
               {"icmp_text", "Dest unreachable"},
               {"rtt_ms", QJsonValue::Null},
               {"rtt_us", QJsonValue::Null}})},
        {"not ours", notOurs, "packet",
         with({{"address", "10.0.1.2"}, {"bytes", 76}, {"reason", "Not our packet."}})},
        {"silent", hop(TraceHop::Kind::NoReply), "timeout", probe},
        {"send error", sendError, "error",
         with({{"error_code", 10055}, {"error_text", "No buffer space is available."}})},
        {"short send", shortSend, "error",
         with({{"error_code", 0}, {"error_text", "sendto wrote 56 bytes, return = 20"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hop.recordType(), c.type);
        // Compares whole objects, so an extra key fails as surely as a missing one, and a key
        // holding null is not the same as no key.
        EXPECT_EQ(c.hop.recordFields(), c.fields);
    }
}

TEST(TraceSetupTest, ChecksInTheDialogsOrderWithItsMessages)
{
    // Maps the id of a dialog field to its text. The spaces around 254 check that surrounding
    // blanks are accepted.
    const std::map<int, QString> valid = {{1139, "1"},    {1137, "20000"}, {1136, "255"},
                                          {1134, "4000"}, {1229, "0"},     {1176, " 254 "}};
    // `changes` replaces entries of `valid` for one row. A row without a refusal expects the texts
    // to be accepted.
    struct Case {
        const char* name;
        std::map<int, QString> changes;
        std::optional<TraceSetup::Refusal> refusal;
    };
    // Rows with two bad fields fix the order, since the refusal must name the one checked first.
    // With "0" for 1136 and an empty 1137, for example, 1136 is reported. The twenty-digit number
    // must get the range message, not be treated as something other than a number.
    const Case cases[] = {
        {"all at their bounds", {}, std::nullopt},
        // Packet length stands fourth but is checked first.
        {"packet length before maximum hops",
         {{1134, "abc"}, {1136, "0"}},
         TraceSetup::Refusal{1134, "Please enter a positive integer."}},
        {"maximum hops before the time-out",
         {{1136, "0"}, {1137, ""}},
         TraceSetup::Refusal{1136, "Please enter an integer between 1 and 255."}},
        {"time-out before the time between packets",
         {{1137, "-5"}, {1139, "0"}},
         TraceSetup::Refusal{1137, "Please enter a positive integer."}},
        {"time between packets too long",
         {{1139, "5001"}},
         TraceSetup::Refusal{1139, "Please enter an integer between 1 and 5000."}},
        {"digits beyond any integer are out of range",
         {{1139, "99999999999999999999"}},
         TraceSetup::Refusal{1139, "Please enter an integer between 1 and 5000."}},
        {"retries not a number", {{1229, "x"}}, TraceSetup::Refusal{1229, "Please enter an integer."}},
        {"retries negative",
         {{1229, "-1"}},
         TraceSetup::Refusal{1229, "Please enter an integer between 0 and 255."}},
        {"starting hop last",
         {{1176, "255"}},
         TraceSetup::Refusal{1176, "Please enter an integer between 1 and 254."}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps one row's bad texts out of the next.
        std::map<int, QString> texts = valid;
        for (const auto& [id, text] : c.changes)
            texts[id] = text;
        TraceSetup entered;
        // This flag has no text field in the map, so it can reach the result only by being carried
        // over from `entered`.
        entered.dontFragmentPackets = true;
        // at() throws for an unknown id, so the test also fails if accept() asks for a field that
        // is not in `valid`.
        const auto result = TraceSetup::accept(entered, [&](int id) { return texts.at(id); });
        if (c.refusal) {
            // The kind of result is asserted before std::get, which would throw on the wrong one.
            // A failed assertion ends the whole test, including the rows still to come.
            ASSERT_TRUE(std::holds_alternative<TraceSetup::Refusal>(result)) << c.name;
            EXPECT_EQ(std::get<TraceSetup::Refusal>(result), *c.refusal) << c.name;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<TraceSetup>(result)) << c.name;
        // The order is time between packets, time-out, maximum hops, packet length, retries,
        // starting hop and the don't-fragment flag. It is not the order in which the fields are
        // checked.
        const TraceSetup expected{1, 20000, 255, 4000, 0, 254, true};
        EXPECT_EQ(std::get<TraceSetup>(result), expected) << c.name;
    }
}

TEST(TraceSetupTest, StoredValuesAreHeldToTheDialogRangesAndAllSevenAreWritten)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    // An empty store must give the same values as a default-constructed setup.
    EXPECT_EQ(TraceSetup::read(settings), TraceSetup());
    // Values out of range are moved to the nearest bound instead of being replaced by the default:
    // 0 becomes 1, 300 becomes 255 and -4 becomes 0.
    settings.writeInt("TraceSetup", "StartingHop", 0);
    settings.writeInt("TraceSetup", "TTL", 300);
    settings.writeInt("TraceSetup", "Retries", -4);
    settings.writeInt("TraceSetup", "Frequency", 0);
    const TraceSetup held = TraceSetup::read(settings);
    EXPECT_EQ(held.startingHop, 1);
    EXPECT_EQ(held.ttl, 255);
    EXPECT_EQ(held.retries, 0);
    EXPECT_EQ(held.frequency, 1);

    // The six numbers all differ, so two settings stored under each other's keys would show up in
    // the comparison.
    const TraceSetup chosen{17, 450, 30, 100, 5, 3, true};
    chosen.write(settings);
    // Reads through a second store opened on the same path, not through the object that was
    // written to.
    EXPECT_EQ(TraceSetup::read(SettingsStore(dir.filePath("settings.conf"))), chosen);
}

TEST(EchoIdentifierPoolTest, EveryPageOfTheProgramHoldsItsOwn)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    // Asking twice for the same app must give the same pool; separate pools could hand out the
    // same identifier.
    const auto pool = EchoIdentifierPool::of(app);
    EXPECT_EQ(EchoIdentifierPool::of(app), pool);

    // Keeps all 300 leases alive at once. A lease dropped inside the loop would free its
    // identifier for reuse, and the count of distinct values would prove nothing.
    std::vector<EchoIdentifierPool::Lease> leases;
    std::set<std::uint16_t> values;
    for (int i = 0; i < 300; ++i) {
        leases.push_back(EchoIdentifierPool::lease(pool));
        values.insert(leases.back().value());
    }
    EXPECT_EQ(values.size(), 300u);
    // The first is what other programs expect of this one.
    EXPECT_EQ(leases.front().value(), static_cast<std::uint16_t>(::getpid()));

    // A page that goes gives its identifier back; a lease moved away does not.
    const std::uint16_t third = leases[2].value();
    // Overwriting the lease with an empty one releases what it held, which is why the value is
    // read beforehand. The next lease must then receive the freed identifier.
    leases[2] = EchoIdentifierPool::Lease();
    const EchoIdentifierPool::Lease reused = EchoIdentifierPool::lease(pool);
    EXPECT_EQ(reused.value(), third);
    const EchoIdentifierPool::Lease moved = std::move(leases[3]);
    // This slot has been moved from, so overwriting it must release nothing. If it did, the freed
    // identifier would be handed out next, as happened with the third one, and would equal the one
    // `moved` still holds.
    leases[3] = EchoIdentifierPool::Lease();
    EXPECT_NE(EchoIdentifierPool::lease(pool).value(), moved.value());
}

} // namespace
