#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "services/ServiceTexts.h"

#include <cstdint>
#include <optional>

// The Time protocol (RFC 868) and SNTP (RFC 1769) as pure functions on bytes
// and numbers: the values read from a reply, the offset arithmetic, the clock
// readings and the texts the Time Sync tab shows. Times are passed in; nothing
// here reads or sets a clock.
class TimeProtocol {
public:
    // Seconds from 1900-01-01 to 1970-01-01, both UTC.
    static constexpr std::uint32_t kEpochDifference = 2208988800u;
    static constexpr int kSntpPacketSize = 48;
    static constexpr int kTimeValueSize = 4;
    static constexpr int kLeapNotSynchronised = 3;

    // The big-endian 32-bit seconds since 1900 of an RFC 868 reply; none for a
    // reply shorter than four bytes, which is corrupted like a value of 0.
    static std::optional<std::uint32_t> parseTimeValue(QByteArrayView reply);
    // Seconds since 1970 of a 1900-based time value: the value minus the epoch
    // difference, wrapping, as a signed 32-bit number.
    static std::int32_t unixSeconds(std::uint32_t timeValue);

    // The 48-byte client request: leap indicator 0, version 1, mode 3, the rest zero.
    static QByteArray sntpRequest();

    struct SntpReply {
        int leapIndicator = 0;
        int version = 0;
        int stratum = 0; // byte 1 read as a signed 8-bit number
        char referenceId[4] = {};
        double receiveTime = 0;  // T2, seconds since 1900
        double transmitTime = 0; // T3
    };
    // The fields the tab reads; none for a reply shorter than 48 bytes.
    static std::optional<SntpReply> parseSntpReply(QByteArrayView reply);

    struct SntpOffset {
        double offset = 0;           // d: positive when the server is ahead
        double shownDelta = 0;       // e: d less its nearest whole hours
        std::uint32_t timeValue = 0; // of the corrected time T4 + d
        int milliseconds = 0;
    };
    // From the request time T1 and the reply time T4 (clock readings) and the reply.
    static SntpOffset sntpOffset(double t1, double t4, const SntpReply& reply);

    // A clock reading: the UTC date and time of `utcMs` (ms since 1970) taken
    // as if it were local time, in seconds since 1900 with the milliseconds.
    // It is off true UTC by the local zone's offset, which the SNTP offset
    // carries and the corrected time cancels.
    static double clockReading(std::int64_t utcMs);

    // "SNTP Server Info: ..." with the reference identifier for stratum 1.
    static QString sntpInfoText(const SntpReply& reply);
    // The four bytes of the reference identifier as that line shows them.
    static QString referenceIdText(const SntpReply& reply);
    // "Time Server Clock: %c. " of `unixSeconds` in local time.
    static QString serverClockText(std::int32_t unixSeconds);
    // "Delta: %.6f seconds", "... before correction" when the clock is being set.
    static QString sntpDeltaText(double shownDelta, bool settingClock);
    // "Delta: %D days %H:%M:%S", every part truncated toward zero with the
    // span's sign, so -65 s reads "Delta: 0 days 00:-1:-5".
    static QString spanText(std::int64_t seconds);
    // True when `seconds`, truncated to whole minutes, is 60 minutes or more either way.
    static bool exceedsAnHour(double seconds);
    // The message for a clock that could not be set, by the errno of the
    // failure: missing privilege, setting not supported here, or another failure.
    static NumberedText clockSetFailure(int error);
};
