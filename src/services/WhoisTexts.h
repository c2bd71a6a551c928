/*
 * Holds the wording of the Whois tab and its two dialogs as compile-time constants. Texts with a
 * string number are NumberedText pairs, the others plain C strings. Two placeholder styles occur:
 * "%s" in the lookup error, and "%1" to "%3" in the answer headers, which QString::arg() fills, so
 * a text must keep the style its formatter expects.
 */
#pragma once

#include "services/ServiceTexts.h"

// The Whois tab's own texts, with their string numbers.
namespace WhoisTexts {
inline constexpr NumberedText kGettingServer{57446, "Getting WHOIS server by name."};
inline constexpr NumberedText kConnecting{57448, "Connecting to WHOIS server."};
inline constexpr NumberedText kSending{57449, "Sending request to WHOIS server."};
inline constexpr NumberedText kReceiving{57450, "Receiving data from WHOIS server."};
// "%s": the server, then the sockets error text.
inline constexpr NumberedText kLookupError{57525, "Error getting whois host [%s] address:\r\n%s"};

inline constexpr NumberedText kNoQuery{57445, "Error: No WHOIS query command entered."};
inline constexpr NumberedText kNoServer{207, "No whois host specified."};
inline constexpr NumberedText kNoProxy{208, "Whois firewall proxy host name is missing."};

inline constexpr NumberedText kQueryToolTip{57358, "Query a whois server with the query string."};
inline constexpr NumberedText kEnumToolTip{57359, "Request a list of known whois servers."};
inline constexpr NumberedText kSetupToolTip{57360, "Change the whois server."};

inline constexpr const char* kPrompt = "Enter Query    (For help, enter the word help, and press query)";
inline constexpr const char* kProxyActive = "Proxy active";
inline constexpr const char* kSetupCaption = "Whois Setup";

// The header of one answer; "%1" query, "%2" server, "%3" proxy.
inline constexpr const char* kHeader = "[Query: %1, Server: %2]\r\n\r\n";
// WhoisProtocol::header() picks this one when a proxy is named and passes query, server and proxy
// in that order. It reads the text as Latin-1, so characters outside that set would come out
// garbled. Query "example.com" to "whois.iana.org" through "gate" gives "[Query: example.com,
// Server: whois.iana.org, Proxy: gate]" and an empty line.
inline constexpr const char* kProxyHeader = "[Query: %1, Server: %2, Proxy: %3]\r\n\r\n";

// The Setup Whois Host Names dialog.
inline constexpr const char* kSetupTitle = "Setup Whois Host Names";
inline constexpr const char* kServerLabel = "Enter a new WHOIS Server Host Name:";
inline constexpr const char* kEnumHint = "Use Enum Hosts to determine Whois Hostnames or see the help file.";
inline constexpr const char* kUseProxyLabel = "Use Firewall Proxy Server";
inline constexpr const char* kProxyLabel = "Firewall WHOIS Proxy Server Host Name:";
inline constexpr const char* kFollowReferralsLabel = "Follow referrals to the server that holds the record";

// The Whois Interactive Response dialog.
inline constexpr const char* kResponseTitle = "Whois Interactive Response";
// Only a possibility: WhoisProtocol::asksQuestion() looks for a '?' anywhere in a chunk, and one
// may stand in ordinary text.
inline constexpr const char* kResponseQuestion =
    "The Whois response text contains a question mark. The Whois host may be asking for a response to a "
    "question:";
inline constexpr const char* kResponseHint = "Determine your response, enter it, press OK, or press Cancel.";
inline constexpr const char* kResponseLabel = "Your response (usually yes or no):";
} // namespace WhoisTexts
