// The Time protocol's and SNTP's replies, the verdict on whether they may set
// the clock, and the texts made from them. The input is the request's clock
// reading (also taken as the build date) and the reply's, then the reply.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "services/TimeProtocol.h"

#include <QRegularExpression>
#include <cmath>

using FuzzCheck::require;

namespace {

// Inside the years the clock may show: 1970 to 2105, where a 1900-based time
// value still fits.
constexpr std::int64_t kLatestClockMs = 4294967295LL * 1000 - 2208988800LL * 1000;

// Values are seconds since 1900 and the results are signed 32-bit seconds since 1970, so very
// small values land after 2036 instead of before 1970.
void checkTimeValue(QByteArrayView reply, std::int64_t buildUnixSeconds)
{
    const std::optional<std::uint32_t> value = TimeProtocol::parseTimeValue(reply);
    // Bytes beyond the fourth do not make the reply invalid.
    require(value.has_value() == (reply.size() >= 4), "a time value needs four bytes");
    if (!value)
        return;
    const std::int32_t seconds = TimeProtocol::unixSeconds(*value);
    // The sum is unsigned and wraps at 2^32: value 0 has to give 2085978496, as adding 2208988800
    // comes back to 0, and value 2208988799 has to give -1.
    require(std::uint32_t(seconds) + TimeProtocol::kEpochDifference == *value,
            "the epochs differ by 70 years");
    require(TimeProtocol::serverClockText(seconds).startsWith(QLatin1String("Time Server Clock: ")),
            "the server's clock shows");
    const TimeProtocol::Verdict verdict = TimeProtocol::timeValueVerdict(*value, buildUnixSeconds);
    // Both ends are inclusive, and the build date is 64-bit, so adding the allowance cannot
    // overflow near the top of the 32-bit range.
    const bool plausible =
        seconds >= 0 && seconds <= buildUnixSeconds + TimeProtocol::kPlausibleSecondsPastBuild;
    require((verdict == TimeProtocol::Verdict::Usable) == plausible,
            "a time may set the clock exactly from 1970 to a year past the build date");
    require(TimeProtocol::timeValueVerdictText(verdict).isEmpty() == plausible,
            "an implausible time says why");
}

// The reply judged as an answer to the request that sent `sent`.
void checkSntpVerdict(QByteArrayView reply, std::uint64_t sent)
{
    // Dereferenced without a test, so the caller must already have established that the reply has
    // the full packet size.
    const TimeProtocol::SntpReply fields = *TimeProtocol::parseSntpReply(reply, sent);
    const QString reason = TimeProtocol::sntpVerdictText(fields);
    require(reason.isEmpty() == (fields.verdict == TimeProtocol::Verdict::Usable),
            "a reply not taken says why");
    require(!reason.contains(u'\n') && FuzzCheck::isCleanText(reason, true), "the reason is one clean line");
    // The checks below bind usable replies only; a rejected one may hold any field values, as long
    // as it gives a reason.
    if (fields.verdict != TimeProtocol::Verdict::Usable)
        return;
    require(fields.mode == 4 || fields.mode == 5, "a usable reply is a server's");
    require(fields.version >= 1 && fields.version <= 4, "a usable reply has a known version");
    require(fields.originateTimestamp == sent, "a usable reply answers the request sent");
    require(fields.leapIndicator != TimeProtocol::kLeapNotSynchronised, "a usable server is synchronised");
    require(fields.stratum >= 1 && fields.stratum <= 15, "a usable reply has a stratum of 1 to 15");
    require(fields.transmitTime != 0, "a usable reply has a transmit time");
}

// "Delta: D days H:M:S" read back: the span it shows, in seconds.
std::int64_t spanSeconds(const QString& text)
{
    // Each number may carry its own minus sign, because the parts are summed as they stand:
    // "Delta: -1 days -1:-1:-1" is -86400 - 3600 - 60 - 1 = -90061 seconds.
    static const QRegularExpression form(QStringLiteral("^Delta: (-?\\d+) days (-?\\d+):(-?\\d+):(-?\\d+)$"));
    const QRegularExpressionMatch match = form.match(text);
    require(match.hasMatch(), "a span reads \"Delta: D days H:M:S\"");
    return match.captured(1).toLongLong() * 86400 + match.captured(2).toLongLong() * 3600 +
           match.captured(3).toLongLong() * 60 + match.captured(4).toLongLong();
}

void checkSntp(QByteArrayView reply, std::int64_t requestMs, std::int64_t delayMs)
{
    // The originate timestamp is not known before parsing, so 0 stands in for the request's; the
    // verdict of this parse is not looked at.
    const std::optional<TimeProtocol::SntpReply> fields = TimeProtocol::parseSntpReply(reply, 0);
    require(fields.has_value() == (reply.size() >= TimeProtocol::kSntpPacketSize),
            "an SNTP reply is 48 bytes");
    if (!fields)
        return;
    // Judged as the answer to its own request, and to another one.
    checkSntpVerdict(reply, fields->originateTimestamp);
    // Inverting every bit guarantees a different timestamp. The call before it passes the matching
    // one, without which arbitrary input would hardly ever reach the checks on usable replies.
    checkSntpVerdict(reply, ~fields->originateTimestamp);
    require(TimeProtocol::parseSntpReply(reply, ~fields->originateTimestamp)->verdict !=
                TimeProtocol::Verdict::Usable,
            "a reply to another request is never usable");
    // These are the ranges of the raw fields, 2 bits, 3 bits and a signed byte, and hold for
    // rejected replies too, unlike the narrower ones for usable replies.
    require(fields->leapIndicator >= 0 && fields->leapIndicator <= 3 && fields->version >= 0 &&
                fields->version <= 7 && fields->stratum >= -128 && fields->stratum <= 127,
            "the header's fields are in range");
    const QString info = TimeProtocol::sntpInfoText(*fields);
    require(info.startsWith(QLatin1String("SNTP Server Info: Stratum=")) && !info.contains(u'\n') &&
                FuzzCheck::isCleanText(info, true),
            "the server info is one clean line");

    // The request leaves at `t1` and the reply arrives at `t4`, up to a minute later. The offset
    // is computed even for replies that were not usable, so it must stay finite for any
    // timestamps.
    const double t1 = TimeProtocol::clockReading(requestMs);
    const double t4 = TimeProtocol::clockReading(requestMs + delayMs);
    const TimeProtocol::SntpOffset offset = TimeProtocol::sntpOffset(t1, t4, *fields);
    require(std::isfinite(offset.offset), "the offset is a number");
    // This holds for negative offsets too, so the milliseconds never carry a sign.
    require(offset.milliseconds >= 0 && offset.milliseconds <= 999, "the milliseconds are 0 to 999");
    // The bound leaves one millisecond of slack over 1800 seconds.
    require(std::abs(offset.shownDelta) <= 1800.001, "the delta shown is within half an hour");
    require(!TimeProtocol::exceedsAnHour(offset.shownDelta), "the delta shown never exceeds an hour");
    require(TimeProtocol::sntpDeltaText(offset.shownDelta, false).startsWith(QLatin1String("Delta: ")),
            "the delta shows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    // The upper bound keeps back the 60000 ms that the delay can add, so the arrival time never
    // passes `kLatestClockMs`. These takes consume the input in order, so reordering them changes
    // what saved inputs mean.
    const std::int64_t requestMs = input.takeInRange(0, kLatestClockMs - 60000);
    const std::int64_t delayMs = input.takeInRange(0, 60000);
    // 2^40 seconds is over 12 million days, which takes the span text well past 32-bit second
    // counts in both directions.
    const std::int64_t span = input.takeInRange(-(std::int64_t(1) << 40), std::int64_t(1) << 40);
    const QByteArray reply = input.rest();

    checkTimeValue(reply, requestMs / 1000);
    checkSntp(reply, requestMs, delayMs);
    require(spanSeconds(TimeProtocol::spanText(span)) == span, "a span reads back as its seconds");
    return 0;
}
