/*
 * Holds the wording of the Time Sync tab as compile-time constants: captions, tool tips, progress
 * and error messages. Plain strings carry a text alone, while NumberedText entries pair a text
 * with a number. The two three-entry arrays share one order (Time over TCP, Time over UDP, SNTP),
 * so a single service index picks a label and its tool tip. Some refusal texts contain %1, which
 * has to be filled with the value found in the reply before the text is shown.
 */
#pragma once

#include "services/ServiceTexts.h"

// The texts of the Time Sync tab.
namespace TimeSyncTexts {
inline constexpr const char* kCaption = "Time Sync";
inline constexpr const char* kDescription =
    "TimeSync will display or correct the difference in time between your computer and a time server.";
inline constexpr const char* kServerBox = "Reference Timebase Server";
inline constexpr const char* kHostLabel = "HostName or IP address";
inline constexpr const char* kProtocolBox = "Protocol";
inline constexpr const char* kMachineTimeBox = "Machine Time";
// Keep the order in step with kServiceTypeToolTips: index 2 is SNTP in both, and moving an entry
// in one array alone would pair a label with the wrong tip.
inline constexpr const char* kServiceTypeLabels[3] = {"Time TCP (RFC 868)", "Time UDP (RFC 868)",
                                                      "SNTP (RFC 1769)"};
inline constexpr const char* kQueryLabel = "Query Time";
inline constexpr const char* kSyncLabel = "TimeSync";

inline constexpr NumberedText kServiceTypeToolTips[3] = {
    {179, "Query time server using TCP protocol."},
    {180, "Query time server using UDP protocol."},
    {181, "Query time server using SNTP protocol."},
};
inline constexpr NumberedText kQueryToolTip{
    182, "Get the current time from a time server and display the difference."};
inline constexpr NumberedText kSyncToolTip{183, "Synchronize your machine's time to the time server's time."};

inline constexpr NumberedText kHostMissing{57461, "Error: No hostname or IP entered."};
inline constexpr NumberedText kAddressZero{57468, "Invalid IP address returned from name lookup."};
inline constexpr NumberedText kContacting{57469, "Contacting host..."};
inline constexpr NumberedText kCorrupted{177, "Time Server data corrupted."};
// Belongs to leap indicator 3, the value with which an SNTP server says that its own clock is not
// set.
inline constexpr NumberedText kNotSynchronised{
    57527, "SNTP Server is reporting that it is not current synchronized."};
// Why a reply's time was not taken (SNTP) or may not set the clock (RFC 868).
inline constexpr const char* kNotServerMode =
    "The reply is not a time server's (mode %1); no time was taken.";
// The range in the words repeats the one behind Verdict::UnknownVersion, so the two change
// together. With 7 for %1 it begins "The reply has NTP version 7, not 1 to 4".
inline constexpr const char* kUnknownVersion = "The reply has NTP version %1, not 1 to 4; no time was taken.";
inline constexpr const char* kNotOurRequest =
    "The reply does not answer this request (its originate timestamp is not the one sent); "
    "no time was taken.";
// %1 takes the reference identifier, which at stratum 0 holds a short code such as RATE instead of
// naming a clock source.
inline constexpr const char* kKissCode = "The server sent a kiss code: %1 (stratum 0); no time was taken.";
inline constexpr const char* kUnknownStratum = "The reply has stratum %1, not 1 to 15; no time was taken.";
inline constexpr const char* kNoTransmitTime =
    "The reply has no transmit time (it is zero); no time was taken.";
// On the wire the seconds count from 1900, so this concerns values below
// TimeProtocol::kEpochDifference, 2208988800.
inline constexpr const char* kBefore1970 =
    "The server's time is before 1970, which cannot be right; the clock is not set from it.";
// "More than a year" stands for TimeProtocol::kPlausibleSecondsPastBuild, 366 days or 31622400
// seconds; a new limit there needs new words here.
inline constexpr const char* kPastBuildDate =
    "The server's time is more than a year past this program's "
    "build date, which cannot be right; the clock is not set from it.";
// Root is for now the one way to have the privilege: the program is not to be
// given capabilities of its own.
inline constexpr NumberedText kNoPrivilege{
    184, "Error: Setting the system time needs the privilege to set the clock (CAP_SYS_TIME), which "
         "this program does not have. To set the clock, run the command as root, for example: "
         "sudo lanterna timesync --set-clock HOST"};
inline constexpr NumberedText kSetFailed{185, "Error setting system time."};
inline constexpr NumberedText kSetUnsupported{186, "Error: Cannot set system time under Win32s."};
inline constexpr NumberedText kOverAnHour{
    57470, "The difference between the time server and this computer exceeds 60 minutes."};

} // namespace TimeSyncTexts
