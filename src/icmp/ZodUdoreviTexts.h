/*
 * Holds the scan tab's display strings as compile-time pointers to literals, with no logic of its
 * own. Messages with %1 or %2 are templates in QString::arg form, and the rest are complete as
 * they stand. Line breaks are inside the literals, so each text decides whether it starts or ends
 * a line of the results.
 */
#pragma once

// The ZodUdorevi tab's own texts, kept together.
namespace ZodUdoreviTexts {
inline constexpr const char* kCaption = "ZodUdorevi"; // of its message boxes
inline constexpr const char* kReady = "Ready.";
inline constexpr const char* kCancelling = "Attempting cancellation...";     // 13
inline constexpr const char* kPinging = "Ping %1-> %2";                      // attempt, address
inline constexpr const char* kResolving = "Resolving host name by address."; // 57443
// The adjacent literals become one string, so only the \r\n inside the first keeps the two
// sentences on separate lines.
inline constexpr const char* kIntroduction =                                 // 57467
    "This function pings every IP address between the limits set above.\r\n"
    "This function will also ping every IP address in the hosts file.";

// The second line end leaves an empty line between the title and what is appended next.
inline constexpr const char* kHeader = "[ZodUdorevi Ping Scan of %1 -> %2]\r\n\r\n";
inline constexpr const char* kEndBelowStart = "End IP must be greater than or equal to start IP.";  // 57456
inline constexpr const char* kNotNumeric = "Both start and end IPs must be numeric like 10.0.15.1"; // 57457
// The responders come first and the total second: 3 and 254 give "3 IP addresses responded from a
// total of 254 IP addresses pinged."
inline constexpr const char* kCountLine =
    "\r\n%1 IP addresses responded from a total of %2 IP addresses pinged.\r\n";
inline constexpr const char* kUnknownName = "?";
inline constexpr const char* kParallelScanning = "Scanning in parallel...";
// Routers send few unreachable messages (a burst of 6, then about 1 a second),
// so with the Ignore box clear a parallel scan sees only some of them.
inline constexpr const char* kGatewayNote =
    "\r\nNote: routers rate-limit their unreachable messages, so a parallel scan lists only a few "
    "gateway answers.";

// Made to enclose an error text: this ends with a line break and kTtlErrorTail begins with one, so
// the text between them gets a line of its own.
inline constexpr const char* kTtlError = "\r\nsetsockopt error setting TTL:\r\n";
inline constexpr const char* kTtlErrorTail = "\r\nThe following data may not be valid.\r\n";
inline constexpr const char* kNoDontFragment = // 57535
    "This version of sockets does not support setting the Don't Fragment option.";
inline constexpr const char* kSendError = "\r\nsendto error: %1\r\n";
inline constexpr const char* kShortSend = "\r\nerror: sendto wrote %1 bytes, return=%2\r\n";
inline constexpr const char* kReceiveError = "\r\nrecvfrom error: %1\r\n";
// Has no closing line end, unlike kSendError and kReceiveError, so text appended after it
// continues on the same line.
inline constexpr const char* kCloseError = "\r\nError closing socket.";

inline constexpr const char* kStartToolTip = "Start a sequential ping scan for responding systems."; // 57368
inline constexpr const char* kStopToolTip = "Cancel current activity.";                              // 57348
inline constexpr const char* kSetupToolTip = "This function's setup.";                               // 57355
inline constexpr const char* kTranslateToolTip =
    "Translate the responding IP addresses into host names."; // 57374
inline constexpr const char* kIgnoreToolTip =
    "Ignore host unreachable ping responses from default gateways.";                            // 57371
inline constexpr const char* kAddToolTip = "Add responding systems to hosts file, if present."; // 57372
inline constexpr const char* kVerifyToolTip = "Ping each IP address in the hosts file.";        // 57373
inline constexpr const char* kHelpToolTip =
    "Click here to go to web help for this tab using your default web browser."; // 57542
} // namespace ZodUdoreviTexts
