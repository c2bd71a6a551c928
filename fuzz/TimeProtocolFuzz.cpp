// The Time protocol's and SNTP's replies and the texts made from them. The
// input is the request's and the reply's clock readings, then the reply.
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

void checkTimeValue(QByteArrayView reply)
{
    const std::optional<std::uint32_t> value = TimeProtocol::parseTimeValue(reply);
    require(value.has_value() == (reply.size() >= 4), "a time value needs four bytes");
    if (!value)
        return;
    const std::int32_t seconds = TimeProtocol::unixSeconds(*value);
    require(std::uint32_t(seconds) + TimeProtocol::kEpochDifference == *value,
            "the epochs differ by 70 years");
    require(TimeProtocol::serverClockText(seconds).startsWith(QLatin1String("Time Server Clock: ")),
            "the server's clock shows");
}

// "Delta: D days H:M:S" read back: the span it shows, in seconds.
std::int64_t spanSeconds(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^Delta: (-?\\d+) days (-?\\d+):(-?\\d+):(-?\\d+)$"));
    const QRegularExpressionMatch match = form.match(text);
    require(match.hasMatch(), "a span reads \"Delta: D days H:M:S\"");
    return match.captured(1).toLongLong() * 86400 + match.captured(2).toLongLong() * 3600 +
           match.captured(3).toLongLong() * 60 + match.captured(4).toLongLong();
}

void checkSntp(QByteArrayView reply, std::int64_t requestMs, std::int64_t delayMs)
{
    const std::optional<TimeProtocol::SntpReply> fields = TimeProtocol::parseSntpReply(reply);
    require(fields.has_value() == (reply.size() >= TimeProtocol::kSntpPacketSize),
            "an SNTP reply is 48 bytes");
    if (!fields)
        return;
    require(fields->leapIndicator >= 0 && fields->leapIndicator <= 3 && fields->version >= 0 &&
                fields->version <= 7 && fields->stratum >= -128 && fields->stratum <= 127,
            "the header's fields are in range");
    const QString info = TimeProtocol::sntpInfoText(*fields);
    require(info.startsWith(QLatin1String("SNTP Server Info: Stratum=")) && !info.contains(u'\n') &&
                FuzzCheck::isCleanText(info, true),
            "the server info is one clean line");

    const double t1 = TimeProtocol::clockReading(requestMs);
    const double t4 = TimeProtocol::clockReading(requestMs + delayMs);
    const TimeProtocol::SntpOffset offset = TimeProtocol::sntpOffset(t1, t4, *fields);
    require(std::isfinite(offset.offset), "the offset is a number");
    require(offset.milliseconds >= 0 && offset.milliseconds <= 999, "the milliseconds are 0 to 999");
    require(std::abs(offset.shownDelta) <= 1800.001, "the delta shown is within half an hour");
    require(!TimeProtocol::exceedsAnHour(offset.shownDelta), "the delta shown never exceeds an hour");
    require(TimeProtocol::sntpDeltaText(offset.shownDelta, false).startsWith(QLatin1String("Delta: ")),
            "the delta shows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::int64_t requestMs = input.takeInRange(0, kLatestClockMs - 60000);
    const std::int64_t delayMs = input.takeInRange(0, 60000);
    const std::int64_t span = input.takeInRange(-(std::int64_t(1) << 40), std::int64_t(1) << 40);
    const QByteArray reply = input.rest();

    checkTimeValue(reply);
    checkSntp(reply, requestMs, delayMs);
    require(spanSeconds(TimeProtocol::spanText(span)) == span, "a span reads back as its seconds");
    return 0;
}
