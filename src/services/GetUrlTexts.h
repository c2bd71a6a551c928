/*
 * Gathers the tab's wording as compile-time constants, some paired with a number. Placeholders
 * come in two styles: the numbered texts here use %s and the plain strings use %1 and %2, so code
 * that fills a text must match its kind.
 */
#pragma once

#include "services/ServiceTexts.h"

// The texts of the Get URL tab and its HTTP Internet Access dialog.
namespace GetUrlTexts {
inline constexpr const char* kCaption = "Get URL";
// GetUrlRequest::parse() spells out this same wording instead of using the constant, so a change
// here does not reach its refusal.
inline constexpr NumberedText kHttpRequired{57383, "Please, http address required:\n\nhttp://..."};
inline constexpr NumberedText kMemoryException{57455, "Memory Exception receiving data"};
// This text and kContacting both have the number 0, so the number alone cannot tell them apart.
inline constexpr NumberedText kLookingUp{0, "Looking up %s by name."};
inline constexpr NumberedText kContacting{0, "Contacting %s..."};
inline constexpr NumberedText kSending{9, "Sending request..."};
inline constexpr const char* kBytesRead = "%1 bytes read.";
inline constexpr NumberedText kFormatting{16, "Formating Text..."};
// The CR LF puts the inserted error on a line of its own, as in kSendError.
inline constexpr NumberedText kLookupStartError{3, "Error looking up name:\r\n%s"};
inline constexpr NumberedText kSendError{11, "Error sending request:\r\n%s"};

inline constexpr const char* kPrompt = "Enter a URL http://...    Then press \"Get\"";
inline constexpr const char* kShowHeadersLabel = "Display HTTP headers and HTML Tags";
inline constexpr const char* kSetupLabel = "Setup...";
inline constexpr const char* kWhatsNewLabel = "What's New?";
inline constexpr const char* kFaqLabel = "Get FAQ's";
inline constexpr NumberedText kShowHeadersToolTip{57363, "Display the header info from the web page."};
// FingerTexts::kSetupToolTip is a separate constant with the same number and wording; editing one
// leaves the other unchanged.
inline constexpr NumberedText kSetupToolTip{57355, "This function's setup."};
inline constexpr NumberedText kWhatsNewToolTip{57379, "Get the What's New web page from CorvaneSW."};
inline constexpr NumberedText kFaqToolTip{
    57380, "Get the Frequently Asked Questions (FAQ) web page from CorvaneSW."};

inline constexpr const char* kSetupCaption = "HTTP Internet Access";
inline constexpr const char* kAccessTypes = "Access Types";
inline constexpr const char* kDirectLabel = "Direct Internet Connection";
inline constexpr const char* kProxyLabel = "CERN Proxy (enter info below)";
// In a Qt label with a buddy widget, the ampersand is not shown but makes the S a keyboard
// shortcut.
inline constexpr const char* kProxyHostLabel = "Proxy &Server:";
inline constexpr const char* kProxyHostExample = "Example:  proxy.example.net";
inline constexpr const char* kProxyPortLabel = "Proxy Port:";
inline constexpr const char* kProxyPortExample = "Example:  8888";
inline constexpr const char* kFollowRedirectsLabel = "Follow redirects";
inline constexpr const char* kRedirectLoop = "The redirect to %1 leads back to a page already fetched.";
inline constexpr const char* kTooManyRedirects = "More than %1 redirects.";
// A reply cut short: how much of its body came, of how much.
inline constexpr const char* kIncompleteOf = "Incomplete page: %1 of %2 bytes came.";
// Needs only the count received, so it suits a body whose full length is unknown, where
// kIncompleteOf would lack its second number.
inline constexpr const char* kIncomplete = "Incomplete page: %1 bytes came, but not the end of the page.";
inline constexpr const char* kHeaderCutShort = "Incomplete page: the reply ended inside its header block.";
// Here %1 is the limit that was passed, not the amount received.
inline constexpr const char* kHeaderTooLong = "Incomplete page: the reply's header block runs past %1 bytes.";
inline constexpr const char* kLeftAsItWas = "%1 was left as it was.";
inline constexpr const char* kPortRange = "Please enter an integer between %1 and %2.";
} // namespace GetUrlTexts
