#pragma once

#include <QString>

// What an entry field refuses before its text is recorded in a history file or
// sent: control characters and line breaks, which would split one history entry
// into several or hand the resolver only the first line, and a text longer than
// the field takes.
class EntryCheck {
public:
    static constexpr const char* kOverlongText = "Please enter no more than %1 characters."; // text 61716
    static constexpr const char* kControlCharacterText = "Please enter no control characters or line breaks.";

    // The message that refuses `text`, or an empty text when it may be used.
    // White space at both ends is not looked at, as the entry is trimmed before
    // use; `maxLength` (0: any length) counts the whole text.
    static QString refusal(const QString& text, qsizetype maxLength = 0);
};
