/*
 * Turns the bytes of a plain 32-bit time reply or an SNTP packet into clock values, judges whether
 * they can be used, and words the results. No socket is used and no clock is read or set here;
 * callers pass in bytes and clock readings. An SNTP exchange starts with sntpRequest(), and
 * parseSntpReply() needs the same transmit timestamp again to recognise the answer. Its verdict
 * should be looked at before sntpOffset() combines the reply with the local send and receive
 * times. The offset's timeValue has the same form as a plain time reply, so unixSeconds() and
 * timeValueVerdict() take either.
 */
#include "services/TimeProtocol.h"

#include "services/TimeSyncTexts.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
constexpr double kFractionScale = 4294967296.0; // 2^32

// The caller checks the length first: four bytes must exist from `at`. Bytes 00 00 01 02 give 258.
std::uint32_t bigEndian32(QByteArrayView bytes, qsizetype at)
{
    std::uint32_t value = 0;
    // Without the unsigned cast, a byte of 0x80 or more would be sign-extended and overwrite the
    // higher bits.
    for (qsizetype i = at; i < at + 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Seconds, then a binary fraction: a second word of 0x80000000 adds 0.5. With seconds above 2^31 a
// double resolves about half a microsecond.
double timestamp(QByteArrayView bytes, qsizetype at)
{
    return bigEndian32(bytes, at) + bigEndian32(bytes, at + 4) / kFractionScale;
}

// The first of RFC 4330's checks for a client that the reply fails; leap
// indicator 3 comes before the stratum so that an unsynchronised server (which
// also sends stratum 0) says so rather than showing an empty kiss code.
TimeProtocol::Verdict sntpVerdict(const TimeProtocol::SntpReply& reply, std::uint64_t sentTransmitTimestamp)
{
    using Verdict = TimeProtocol::Verdict;
    if (reply.mode != 4 && reply.mode != 5)
        return Verdict::NotServerMode;
    if (reply.version < 1 || reply.version > 4)
        return Verdict::UnknownVersion;
    // Compared as raw 64 bits, because a double would lose the lowest ones and let near matches
    // pass.
    if (reply.originateTimestamp != sentTransmitTimestamp)
        return Verdict::NotOurRequest;
    if (reply.leapIndicator == TimeProtocol::kLeapNotSynchronised)
        return Verdict::NotSynchronised;
    if (reply.stratum == 0)
        return Verdict::KissCode;
    // Zero is already handled, so the lower bound catches negatives: stratum is read as signed,
    // and byte 0xFF arrives as -1.
    if (reply.stratum < 1 || reply.stratum > 15)
        return Verdict::UnknownStratum;
    if (reply.transmitTime == 0)
        return Verdict::NoTransmitTime;
    return Verdict::Usable;
}
} // namespace

std::optional<std::uint32_t> TimeProtocol::parseTimeValue(QByteArrayView reply)
{
    if (reply.size() < kTimeValueSize)
        return std::nullopt;
    return bigEndian32(reply, 0);
}

// The result is the difference modulo 2^32 read as signed: kEpochDifference itself gives 0, and
// one less gives -1.
std::int32_t TimeProtocol::unixSeconds(std::uint32_t timeValue)
{
    return static_cast<std::int32_t>(timeValue - kEpochDifference);
}

TimeProtocol::Verdict TimeProtocol::timeValueVerdict(std::uint32_t timeValue, std::int64_t buildUnixSeconds)
{
    // Widened to 64 bits so that adding the allowance to the build time cannot overflow; a value
    // exactly at the limit is still usable.
    const std::int64_t seconds = unixSeconds(timeValue);
    if (seconds < 0)
        return Verdict::Before1970;
    if (seconds > buildUnixSeconds + kPlausibleSecondsPastBuild)
        return Verdict::PastBuildDate;
    return Verdict::Usable;
}

QByteArray TimeProtocol::sntpRequest(std::uint64_t transmitTimestamp)
{
    QByteArray request(kSntpPacketSize, '\0');
    // Binary 00 001 011: leap indicator 0, version 1, mode 3 (client).
    request[0] = 0x0B;
    // Most significant byte first, shifts 56 down to 0, into bytes 40 to 47. A server returns them
    // as the originate timestamp.
    for (int i = 0; i < 8; ++i)
        request[40 + i] = static_cast<char>(transmitTimestamp >> (56 - 8 * i));
    return request;
}

std::optional<TimeProtocol::SntpReply> TimeProtocol::parseSntpReply(QByteArrayView reply,
                                                                    std::uint64_t sentTransmitTimestamp)
{
    // A longer packet is accepted and its extra bytes are ignored.
    if (reply.size() < kSntpPacketSize)
        return std::nullopt;
    SntpReply fields;
    const auto first = static_cast<unsigned char>(reply[0]);
    fields.leapIndicator = first >> 6;
    fields.version = (first >> 3) & 7;
    fields.mode = first & 7;
    fields.stratum = static_cast<signed char>(reply[1]);
    for (int i = 0; i < 4; ++i)
        fields.referenceId[i] = reply[12 + i];
    fields.originateTimestamp = std::uint64_t(bigEndian32(reply, 24)) << 32 | bigEndian32(reply, 28);
    fields.receiveTime = timestamp(reply, 32);
    fields.transmitTime = timestamp(reply, 40);
    // Must come last, since the verdict is worked out from the fields filled in above.
    fields.verdict = sntpVerdict(fields, sentTransmitTimestamp);
    return fields;
}

QString TimeProtocol::sntpVerdictText(const SntpReply& reply)
{
    switch (reply.verdict) {
    case Verdict::NotServerMode:
        return QString::fromLatin1(TimeSyncTexts::kNotServerMode).arg(reply.mode);
    case Verdict::UnknownVersion:
        return QString::fromLatin1(TimeSyncTexts::kUnknownVersion).arg(reply.version);
    case Verdict::NotOurRequest:
        return QString::fromLatin1(TimeSyncTexts::kNotOurRequest);
    case Verdict::NotSynchronised:
        return TimeSyncTexts::kNotSynchronised.toString();
    case Verdict::KissCode:
        // Trimmed because a short code's NUL padding has become blanks.
        return QString::fromLatin1(TimeSyncTexts::kKissCode).arg(referenceIdText(reply).trimmed());
    case Verdict::UnknownStratum:
        return QString::fromLatin1(TimeSyncTexts::kUnknownStratum).arg(reply.stratum);
    case Verdict::NoTransmitTime:
        return QString::fromLatin1(TimeSyncTexts::kNoTransmitTime);
    default:
        return timeValueVerdictText(reply.verdict);
    }
}

QString TimeProtocol::timeValueVerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Before1970:
        return QString::fromLatin1(TimeSyncTexts::kBefore1970);
    case Verdict::PastBuildDate:
        return QString::fromLatin1(TimeSyncTexts::kPastBuildDate);
    default:
        return {};
    }
}

// Averages the two clock differences, which cancels a network delay equal in both directions: t1
// 100, receive 105, transmit 106, t4 103 give (5 + 3) / 2 = 4. shownDelta leaves out the nearest
// whole hours, so 3605 shows as 5 and 1800 as -1800.
TimeProtocol::SntpOffset TimeProtocol::sntpOffset(double t1, double t4, const SntpReply& reply)
{
    SntpOffset result;
    result.offset = ((reply.receiveTime - t1) + (reply.transmitTime - t4)) / 2;
    // std::round takes halves away from zero.
    result.shownDelta = result.offset - 3600 * std::round(result.offset / 3600);
    const double corrected = t4 + result.offset;
    const double whole = std::floor(corrected);
    // Goes through 64 bits because converting an out-of-range double straight to 32 unsigned bits
    // is undefined; this way it wraps.
    result.timeValue = static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
    result.milliseconds = static_cast<int>((corrected - whole) * 1000);
    return result;
}

// Puts Unix milliseconds on the scale of the packet's timestamps, as sntpOffset() needs for t1 and
// t4.
double TimeProtocol::clockReading(std::int64_t utcMs)
{
    return utcMs / 1000.0 + kEpochDifference;
}

QString TimeProtocol::sntpInfoText(const SntpReply& reply)
{
    QString text =
        QStringLiteral("SNTP Server Info: Stratum=%1,  NTP version=%2").arg(reply.stratum).arg(reply.version);
    // Only at stratum 1 is the identifier four characters naming a reference clock.
    if (reply.stratum == 1)
        text +=
            QStringLiteral(",  Ref Clock ID=") + referenceIdText(reply) + QStringLiteral(" (see RFC 1769)");
    return text;
}

QString TimeProtocol::referenceIdText(const SntpReply& reply)
{
    // The identifier's control bytes (NUL padding, or anything a server
    // sends) show as blanks, so that the line stays one line of text.
    QString id = QString::fromLatin1(reply.referenceId, 4);
    for (QChar& c : id) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return id;
}

QString TimeProtocol::serverClockText(std::int32_t unixSeconds)
{
    const auto time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    char buffer[128];
    // The length is 0 when the text does not fit, which yields an empty string instead of
    // undefined buffer contents.
    const std::size_t length = std::strftime(buffer, sizeof buffer, "Time Server Clock: %c. ", &local);
    return QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
}

QString TimeProtocol::sntpDeltaText(double shownDelta, bool clockCorrected)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer,
                  clockCorrected ? "Delta: %.6f seconds before correction" : "Delta: %.6f seconds",
                  shownDelta);
    return QString::fromLatin1(buffer);
}

// 90061 seconds give "Delta: 1 days 01:01:01".
QString TimeProtocol::spanText(std::int64_t seconds)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Delta: %lld days %02d:%02d:%02d",
                  static_cast<long long>(seconds / 86400), static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return QString::fromLatin1(buffer);
}

// Counts whole minutes in either direction: 3599.9 is 59 and false, while exactly 3600 or -3600 is
// true.
bool TimeProtocol::exceedsAnHour(double seconds)
{
    return std::abs(std::trunc(seconds / 60)) >= 60;
}

// Meant for a nonzero errno; 0 would also be reported as a failed set.
NumberedText TimeProtocol::clockSetFailure(int error)
{
    switch (error) {
    case EPERM:
    case EACCES:
        return TimeSyncTexts::kNoPrivilege;
    case ENOSYS:
    case EOPNOTSUPP:
        return TimeSyncTexts::kSetUnsupported;
    default:
        return TimeSyncTexts::kSetFailed;
    }
}
