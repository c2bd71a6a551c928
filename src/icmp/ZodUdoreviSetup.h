#pragma once

#include <QString>
#include <array>
#include <functional>
#include <variant>

class SettingsStore;
struct KnownSetting;

// The ZodUdorevi tab's settings of section "ZodUdoreviSetup" that its Setup
// dialog edits, with the dialog's checks, so that the widget only renders the
// fields and shows what the checks say.
struct ZodUdoreviSetup {
    static constexpr const char* kSection = "ZodUdoreviSetup";

    int timeout = 2000;
    int ttl = 64;
    int retries = 2;
    int packetLength = 16;
    bool dontFragmentPackets = false;
    // Many requests in flight at once rather than one address after another.
    bool parallelScan = false;

    // One number of the dialog; its range is the setting's.
    struct Field {
        int controlId;
        const char* label;
        const char* key;
        int ZodUdoreviSetup::*value;
        bool digitsOnly; // an unsigned entry
        const KnownSetting& setting() const;
    };
    // In the order the dialog shows them.
    static const std::array<Field, 4> kNumberFields;
    // The same fields in the order the dialog checks them on OK.
    static const std::array<const Field*, 4> kCheckOrder;

    struct Flag {
        int controlId;
        const char* label;
        const char* key;
        bool ZodUdoreviSetup::*value;
    };
    static const Flag kDontFragment;
    static const Flag kParallelScan;
    // The dialog's check boxes.
    static const std::array<const Flag*, 2> kFlags;

    // Values outside their range read as the nearest bound.
    static ZodUdoreviSetup read(const SettingsStore& settings);
    // Writes all six values.
    void write(SettingsStore& settings) const;

    // What OK refuses: the field that gets the focus back and the message.
    struct Refusal {
        int controlId;
        QString message;
        bool operator==(const Refusal&) const = default;
    };
    // Checks the texts of the number fields (`textOf` gives the text of a
    // control) in the dialog's order over `entered`, which holds the check
    // box; the new values, or the first refusal.
    static std::variant<ZodUdoreviSetup, Refusal> accept(ZodUdoreviSetup entered,
                                                         const std::function<QString(int controlId)>& textOf);

    bool operator==(const ZodUdoreviSetup&) const = default;
};
