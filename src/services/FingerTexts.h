#pragma once

#include "services/ServiceTexts.h"

// The texts of the Finger tab and its Setup dialog.
namespace FingerTexts {
inline constexpr NumberedText kFormat{57399, "Format is login@hostcomputername"};
// Follow kFormat when the query lacks the "@" or the host after it.
inline constexpr const char* kMissingAt = "\r\nMissing @ symbol";
inline constexpr const char* kMissingHost = "\r\nMissing host name right @ symbol";
inline constexpr NumberedText kSending{57404, "Sending Finger request."};
inline constexpr const char* kProxyActive = "Proxy active";

inline constexpr const char* kPrompt = "Enter Query";
inline constexpr const char* kExample = "For example: root@localhost, @localhost or user@host1@host2";
inline constexpr const char* kVerboseLabel = "Make Verbose Format Request";
inline constexpr const char* kSetupLabel = "Setup...";
inline constexpr NumberedText kVerboseToolTip{57352, "Request Verbose Format results, if available."};
inline constexpr NumberedText kSetupToolTip{57355, "This function's setup."};

inline constexpr const char* kSetupCaption = "Finger Setup";
inline constexpr const char* kSetupHeading = "Finger proxy server.";
inline constexpr const char* kProxyHostLabel = "Firewall FINGER Proxy Server Host Name:";
inline constexpr const char* kUseProxyLabel = "Use Firewall Proxy Server";
// The dialog names Whois: it shares its wording with the Whois Setup dialog.
inline constexpr NumberedText kProxyMissing{208, "Whois firewall proxy host name is missing."};
} // namespace FingerTexts
