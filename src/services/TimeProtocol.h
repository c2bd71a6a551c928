#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "services/ServiceTexts.h"

#include <cstdint>
#include <optional>

// The Time protocol (RFC 868) and SNTP (RFC 1769, RFC 4330) as pure functions
// on bytes and numbers: the values read from a reply, whether the reply may set
// the clock, the offset arithmetic, the clock readings and the texts the Time
// Sync tab shows. Times are passed in; nothing here reads or sets a clock.
class TimeProtocol {
public:
    // Seconds from 1900-01-01 to 1970-01-01, both UTC.
    static constexpr std::uint32_t kEpochDifference = 2208988800u;
    static constexpr int kSntpPacketSize = 48;
    static constexpr int kTimeValueSize = 4;
    static constexpr int kLeapNotSynchronised = 3;
    // An RFC 868 time this far past the program's build date is taken as wrong.
    static constexpr std::int64_t kPlausibleSecondsPastBuild = 366LL * 86400;

    // Whether a reply's time may set the clock, and if not, why.
    enum class Verdict {
        Usable,
        NotServerMode,   // SNTP: a mode other than server (4) or broadcast (5)
        UnknownVersion,  // SNTP: a version outside 1 to 4
        NotOurRequest,   // SNTP: the originate timestamp is not the transmit timestamp sent
        NotSynchronised, // SNTP: leap indicator 3
        KissCode,        // SNTP: stratum 0, the reference identifier is a kiss code
        UnknownStratum,  // SNTP: a stratum outside 1 to 15
        NoTransmitTime,  // SNTP: a transmit timestamp of zero
        Before1970,      // RFC 868
        PastBuildDate,   // RFC 868: over kPlausibleSecondsPastBuild past the build date
    };

    // The big-endian 32-bit seconds since 1900 of an RFC 868 reply; none for a
    // reply shorter than four bytes, which is corrupted like a value of 0.
    static std::optional<std::uint32_t> parseTimeValue(QByteArrayView reply);
    // Seconds since 1970 of a 1900-based time value: the value minus the epoch
    // difference, wrapping, as a signed 32-bit number.
    static std::int32_t unixSeconds(std::uint32_t timeValue);
    // Usable, Before1970 or PastBuildDate for a time value read on the day
    // `buildUnixSeconds` (seconds since 1970) or later. A value of 0 is corrupted
    // data, not judged here.
    static Verdict timeValueVerdict(std::uint32_t timeValue, std::int64_t buildUnixSeconds);

    // The 48-byte client request: leap indicator 0, version 1, mode 3, the
    // transmit timestamp `transmitTimestamp` (which the server sends back as
    // its originate timestamp), the rest zero.
    static QByteArray sntpRequest(std::uint64_t transmitTimestamp);

    struct SntpReply {
        int leapIndicator = 0;
        int version = 0;
        int mode = 0;
        int stratum = 0; // byte 1 read as a signed 8-bit number
        char referenceId[4] = {};
        std::uint64_t originateTimestamp = 0; // as sent, 32.32 fixed point
        double receiveTime = 0;               // T2, seconds since 1900
        double transmitTime = 0;              // T3
        Verdict verdict = Verdict::Usable;
    };
    // The fields the tab reads and the verdict on them for a reply to the
    // request that carried `sentTransmitTimestamp`; none for a reply shorter
    // than 48 bytes.
    static std::optional<SntpReply> parseSntpReply(QByteArrayView reply, std::uint64_t sentTransmitTimestamp);
    // Why the reply's time was not taken; empty when it is usable.
    static QString sntpVerdictText(const SntpReply& reply);
    // Why an RFC 868 time may not set the clock; empty when it is usable.
    static QString timeValueVerdictText(Verdict verdict);

    struct SntpOffset {
        double offset = 0;           // d: positive when the server is ahead
        double shownDelta = 0;       // e: d less its nearest whole hours
        std::uint32_t timeValue = 0; // of the corrected time T4 + d
        int milliseconds = 0;
    };
    // From the request time T1 and the reply time T4 (clock readings) and the reply.
    static SntpOffset sntpOffset(double t1, double t4, const SntpReply& reply);

    // A clock reading: `utcMs` (ms since 1970, UTC) in seconds since 1900 with
    // the milliseconds, as the server's timestamps are. True UTC whatever the
    // local zone, so that a zone of half or quarter hours off UTC adds nothing
    // to the offset.
    static double clockReading(std::int64_t utcMs);

    // "SNTP Server Info: ..." with the reference identifier for stratum 1.
    static QString sntpInfoText(const SntpReply& reply);
    // The four bytes of the reference identifier as that line shows them.
    static QString referenceIdText(const SntpReply& reply);
    // "Time Server Clock: %c. " of `unixSeconds` in local time.
    static QString serverClockText(std::int32_t unixSeconds);
    // "Delta: %.6f seconds", "... before correction" when the clock was set from the reply.
    static QString sntpDeltaText(double shownDelta, bool clockCorrected);
    // "Delta: %D days %H:%M:%S", every part truncated toward zero with the
    // span's sign, so -65 s reads "Delta: 0 days 00:-1:-5".
    static QString spanText(std::int64_t seconds);
    // True when `seconds`, truncated to whole minutes, is 60 minutes or more either way.
    static bool exceedsAnHour(double seconds);
    // The message for a clock that could not be set, by the errno of the
    // failure: missing privilege, setting not supported here, or another failure.
    static NumberedText clockSetFailure(int error);
};
