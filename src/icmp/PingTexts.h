/*
 * Holds the Ping tab's messages as inline constants, so the header can be included in several
 * sources without duplicate definitions. Some texts bring their CRLF in front and others at the
 * end, so a change to one can join or split lines in the output.
 */
#pragma once

// The Ping tab's own texts, kept together.
namespace PingTexts {
inline constexpr const char* kReady = "Ready.";
inline constexpr const char* kGettingHostByName = "Getting host by name.";
inline constexpr const char* kGettingHostByAddress = "Getting host by address.";
inline constexpr const char* kPinging = "Pinging...";
inline constexpr const char* kCancelling = "Attempting cancellation...";

inline constexpr const char* kNoHost = "Error: No hostname or IP entered.";
// The placeholder is printf's %s, while the other templates here use Qt's %1 style; QString::arg()
// would leave it unfilled.
inline constexpr const char* kLookupError = "Error getting host address:\r\n%s";
inline constexpr const char* kHeader = "Pinging %1 [%2] with %3 data bytes\r\n";
inline constexpr const char* kUnknownName = "?";
inline constexpr const char* kTtlWarning = "setsockopt() error setting TTL\r\nThe data may not be valid.\r\n";
inline constexpr const char* kNoDontFragment =
    "This version of sockets does not support setting the Don't Fragment option.";
inline constexpr const char* kCloseError = "\r\nError closing socket.";
inline constexpr const char* kStatisticsFor = "\r\n\r\nPING Statistics for %1";
// Has no leading line ends, unlike kStatisticsFor, so the text before it must end its own line.
inline constexpr const char* kSummaryStatisticsFor = "Statistics for %1";
inline constexpr const char* kNoTextEditor =
    "No text editor could be started.\nThe AutoPing log is the file %1";
inline constexpr const char* kAlarmTitle = "Lanterna AutoPing";
// The percent sign after %2 and %3 is plain text: 60 and 50 give "60% packet loss, above the
// threshold of 50%".
inline constexpr const char* kLossAlarm = "%1: %2% packet loss, above the threshold of %3%";
// No digit follows the sign in "100%", so arg() does not take it for a placeholder.
inline constexpr const char* kNoAnswerAlarm = "%1: no answer, 100% packet loss";
inline constexpr const char* kHelpLine = "\r\n\r\nFor help on packet types, see Help Tab.";

inline constexpr const char* kPingToolTip = "Initiate a ping conversation with a networked computer.";
inline constexpr const char* kStopToolTip = "Cancel current activity.";
inline constexpr const char* kSetupToolTip = "This function's setup.";
inline constexpr const char* kAutoPingToolTip = "Activate or deactivate the Automatic Pinger.";
inline constexpr const char* kHelpToolTip =
    "Click here to go to web help for this tab using your default web browser.";
} // namespace PingTexts
