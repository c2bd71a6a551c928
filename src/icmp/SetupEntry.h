#pragma once

#include <QString>
#include <variant>

struct KnownSetting;

// The check of one number entry of the ICMP tabs' setup dialogs, against the
// range of the setting it edits, so that a dialog admits just what is read back.
namespace SetupEntry {

// The value of `text`, or the message that refuses it. A `digitsOnly` entry
// takes digits only, and a text that is not a number is refused with "Please
// enter a positive integer." rather than "Please enter an integer."
std::variant<int, QString> check(const KnownSetting& setting, bool digitsOnly, const QString& text);

} // namespace SetupEntry
