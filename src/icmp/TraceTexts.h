/*
 * Holds one tab's display strings as compile-time pointers to literals, with no logic of its own.
 * Several are templates whose numbered markers, such as %1, have to be filled in the form
 * QString::arg expects. Line breaks are part of the literals as \r\n, so a change to a leading or
 * trailing break changes the spacing between joined pieces.
 */
#pragma once

// The Trace Route tab's own texts, kept together.
namespace TraceTexts {
inline constexpr const char* kCaption = "TraceRoute"; // of its message boxes
inline constexpr const char* kReady = "Ready.";
inline constexpr const char* kGettingHostByName = "Getting host by name.";
inline constexpr const char* kGettingHostByAddress = "Getting host by address.";
inline constexpr const char* kTracing = "Tracing...";
// Filled with 3 and 1, this reads "Tracing...Hop 3, Packet 1".
inline constexpr const char* kTracingHop = "Tracing...Hop %1, Packet %2";
inline constexpr const char* kResolvingHop = "Resolving return packet host name...";
inline constexpr const char* kCancelling = "Attempting cancellation...";

inline constexpr const char* kNoHost = "Host Computer Name or IP is missing.";
// Takes a printf-style %s, not a numbered marker: QString::arg would leave it unfilled.
inline constexpr const char* kLookupError = "Error getting host address:\r\n%s";
// Filling all three markers in one arg() call keeps a % sequence inside one value from being taken
// for a later marker.
inline constexpr const char* kHeader = "TraceRoute: %1 data bytes to %2 [%3]\r\n";
inline constexpr const char* kUnknownName = "?";
inline constexpr const char* kFirstTtlError =
    "setsockopt error setting TTL\r\nThe following data may not be valid.\r\n";
inline constexpr const char* kHopTtlError = "--setsockopt error setting TTL\r\n";
inline constexpr const char* kNoDontFragment =
    "This version of sockets does not support setting the Don't Fragment option.";
inline constexpr const char* kCloseError = "\r\nError closing socket.";
// The two leading line ends leave a blank line above; kSummaryStatisticsFor is the same wording
// without them.
inline constexpr const char* kStatisticsFor = "\r\n\r\nTraceRoute Statistics for %1";
inline constexpr const char* kSummaryStatisticsFor = "Statistics for %1";
inline constexpr const char* kHelpLine = "\r\n\r\nFor help on packet types, see Help Tab.";

// Notes after the statistics, for hops whose silence is no loss on the path.
inline constexpr const char* kSilentHopHint =
    "\r\nNote: hop %1 sent nothing back, but later hops answered: its router drops or rate-limits its "
    "time-exceeded messages, and the path through it works.";
inline constexpr const char* kRetriedHopHint =
    "\r\nNote: hop %1 answered only on attempt %2: its router rate-limits its ICMP messages, and the path "
    "through it works.";

inline constexpr const char* kTraceToolTip = "Initiate a trace of the packet routing to another computer.";
inline constexpr const char* kStopToolTip = "Cancel current activity.";
inline constexpr const char* kSetupToolTip = "This function's setup.";
inline constexpr const char* kHelpToolTip =
    "Click here to go to web help for this tab using your default web browser.";
} // namespace TraceTexts
