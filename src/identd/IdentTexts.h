/*
 * Holds the wording of the IDENT server's messages, its tab and its configuration dialog as plain
 * character constants, with no code of their own. Markers such as %1 are left for the user of a
 * text to fill, in the manner of QString::arg. The constants are inline, so the source files that
 * include them share one definition.
 */
#pragma once

// The IDENT server's texts, with their string numbers where they have one.
namespace IdentTexts {
inline constexpr const char* kCreateFailed = "Error creating socket for ident daemon:\r\n%1\r\n"; // 196
inline constexpr const char* kBindFailed =
    "Error binding to ident daemon port. Another ident daemon may be using the port:\r\n%1\r\n";      // 197
inline constexpr const char* kListenFailed = "Error trying to listen on ident socket:\r\n%1\r\n";     // 198
inline constexpr const char* kAcceptFailed = "Error accepting connection to ident server:\r\n%1\r\n"; // 199
inline constexpr const char* kSelectFailed =
    "AsyncSelect error trying to listen to identd socket:\r\n%1\r\n";                       // 200
inline constexpr const char* kReceiveFailed = "Error %1 when receiving data.\r\n";          // 201
// Ends in a dash and a space with no line break, so text added after it continues the same line;
// the next constant does likewise.
inline constexpr const char* kLogPeer = "%1 IP: %2 - ";                                     // 202
inline constexpr const char* kLogPeerUnknown = "%1 IP: requester unknown - ";               // 203
inline constexpr const char* kSendFailed = "Error sending data to ident client:\r\n%1\r\n"; // 204
inline constexpr const char* kServerDown =
    "Error trying to listen on ident socket - server shutdown:\r\n%1\r\n"; // 205

// Why the server did not start, with what to do about it; one line on the tab.
inline constexpr const char* kPortPrivileged =
    "Port %1 is privileged: it needs root or the CAP_NET_BIND_SERVICE capability. Without them, lower the "
    "net.ipv4.ip_unprivileged_port_start setting to %1, or forward port %1 to one above 1023 and serve "
    "there.";
// `lanterna identd --port N` below 1024 other than 113, run by a user.
inline constexpr const char* kPortReservedForRoot =
    "port %1 is below 1024 and not the IDENT port 113: only root may serve there";
inline constexpr const char* kPortInUse =
    "Port %1 is in use: another IDENT server runs on this computer. Stop it, then switch this one on.";
// %1 is the reason here, not a port number as in the three texts above.
inline constexpr const char* kOtherStartFailure = "The IDENT server could not start: %1";

// The IDENT Server tab.
inline constexpr const char* kEnableLabel = "Enable IDENT (RFC 1413) Server";
inline constexpr const char* kConfigureLabel = "Configure...";
inline constexpr const char* kEditLogLabel = "Edit Ident Log";
inline constexpr const char* kConfigureTip = "Configure IDENT Server"; // 57531
inline constexpr const char* kEditLogTip = "Edit IDENT Log File";      // 57532
// Breaks its line with a lone \n, unlike the socket errors above, which use \r\n.
inline constexpr const char* kNoTextEditor = "No text editor could be started.\nThe IDENT log is the file %1";

// The configuration dialog (151).
inline constexpr const char* kDialogTitle = "IDENT Server Configuration";
inline constexpr const char* kServerType = "IDENT Server type is TCP";
// In RFC 1413 an ERROR reply carries no user name, so the name matters only for the USERID type.
inline constexpr const char* kUserNameLabel = "User Name Reported Back (USERID only)";
inline constexpr const char* kResponseGroup = "Response Message Type";
// A label is found by its position: index 0 gives USERID and index 4 UNKNOWN-ERROR. Inserting or
// reordering entries changes which label an index gives.
inline constexpr const char* kResponseLabels[] = {"USERID", "Error - INVALID-PORT", "Error - NO-USER",
                                                  "Error - HIDDEN-USER", "Error - UNKNOWN-ERROR"};
inline constexpr const char* kResponseTip =
    "Response type to send back when an IDENT request is received."; // 187
inline constexpr const char* kLoggingLabel = "Enable IDENT Request Logging";
} // namespace IdentTexts
