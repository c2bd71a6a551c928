#pragma once

#include <QString>
#include <optional>
#include <span>

// One setting the program reads. Numbers and choices are integers with their
// valid span; texts take any value and keep their defaults with their readers
// (some, like the help site, are known only at run time).
struct KnownSetting {
    enum class Kind {
        Number, // a value outside minimum..maximum reads as the nearest bound
        Choice, // one of minimum..maximum; any other value reads as the default
        Text,
    };

    const char* section;
    const char* key;
    Kind kind;
    int minimum = 0;
    int maximum = 0;
    int defaultNumber = 0;

    bool isInteger() const { return kind != Kind::Text; }
    bool inRange(int value) const { return value >= minimum && value <= maximum; }
    // What a stored integer means: a number held to its span, a choice or its default.
    int bounded(int value) const;
    // "an integer from 1 to 5000", or "0, 1 or 2" for a choice.
    QString rangeText() const;
};

// Every setting the program reads, so that its readers, the setup dialogs and
// "--set" agree on the names, ranges and defaults.
class SettingsCatalog {
public:
    static std::span<const KnownSetting> settings();
    // Names compare without regard to case, as in the store.
    static const KnownSetting* find(const QString& section, const QString& key);
    // A setting the code itself names; it must be in the catalog.
    static const KnownSetting& setting(const char* section, const char* key);
    // Why `value` cannot be given to SECTION/KEY for this run, or nullopt when it can.
    static std::optional<QString> overrideError(const QString& section, const QString& key,
                                                const QString& value);
};
