#pragma once

#include <QString>

// A message text with its number in the program's string table.
struct NumberedText {
    int id;
    const char* text;

    QString toString() const { return QString::fromLatin1(text); }
};

// The status and error texts shared by every service-client tab. In the error
// texts "%s" stands for the text of the sockets error.
namespace ServiceTexts {
inline constexpr NumberedText kReady{15, "Ready."};
inline constexpr NumberedText kGettingHostByName{57401, "Getting host by name."};
inline constexpr NumberedText kConnecting{57393, "Connecting to remote host."};
inline constexpr NumberedText kWaitingForReply{10, "Host contacted. Waiting for reply..."};
inline constexpr NumberedText kReceiving{133, "Receiving data..."};
inline constexpr NumberedText kCancelling{13, "Attempting cancellation..."};

inline constexpr NumberedText kLookupError{5, "Error getting host address:\r\n%s"};
inline constexpr NumberedText kSocketError{57392, "Error: Unable to create a socket:\r\n%s"};
inline constexpr NumberedText kBindError{7, "Error binding socket:\r\n%s"};
inline constexpr NumberedText kConnectError{8, "Error connecting to host:\r\n%s"};
inline constexpr NumberedText kReceiveError{12, "Error receiving data:\r\n%s"};
inline constexpr NumberedText kCloseError{14, "\r\nError closing socket."};
// The sockets error text alone.
inline constexpr NumberedText kBareError{0, "%s"};

inline constexpr NumberedText kHostMissing{57387, "Host Computer Name is missing."};
// The last line of a reply longer than the results keep; %1 counts the bytes left out.
inline constexpr const char* kNotShown = "[%1 bytes not shown]";
// The line after a datagram longer than the buffer; %1 is the buffer's size.
inline constexpr const char* kDatagramCut = "[datagram longer than %1 bytes: the rest of it was cut off]";

// The protocol buttons of the tabs that talk TCP or UDP.
inline constexpr NumberedText kTcpToolTip{57409, "Use TCP protocol."};
inline constexpr NumberedText kUdpToolTip{57410, "Use UDP Protocol."};
inline constexpr NumberedText kStopToolTip{57348, "Cancel current activity."};
inline constexpr NumberedText kHelpToolTip{
    57542, "Click here to go to web help for this tab using your default web browser."};
} // namespace ServiceTexts
