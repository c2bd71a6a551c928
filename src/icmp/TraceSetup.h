#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <variant>

class SettingsStore;
struct KnownSetting;

// The Trace Route tab's settings of section "TraceSetup" that its "TraceRoute
// Setup" dialog edits, with the dialog's checks, so that the widget only
// renders the fields and shows what the checks say.
struct TraceSetup {
    static constexpr const char* kSection = "TraceSetup";

    int frequency = 200;
    int timeout = 3000;
    int ttl = 64;
    int packetLength = 40;
    int retries = 2;
    int startingHop = 1;
    bool dontFragmentPackets = false;

    // One number of the dialog. Its range is the setting's, so that the dialog
    // admits just what is read back.
    struct Field {
        int controlId;
        const char* label;
        const char* key;
        int TraceSetup::*value;
        // The entry takes digits only; a text that is not a number is refused
        // with "Please enter a positive integer." rather than "Please enter an
        // integer."
        bool digitsOnly;
        const KnownSetting& setting() const;
    };
    // In the order the dialog shows them.
    static const std::array<Field, 6> kNumberFields;
    // The same fields in the order the dialog checks them on OK.
    static const std::array<const Field*, 6> kCheckOrder;

    struct Flag {
        int controlId;
        const char* label;
        const char* key;
        bool TraceSetup::*value;
    };
    static const Flag kDontFragment;
    // The dialog's check boxes.
    static const std::array<const Flag*, 1> kFlags;

    // Values outside their range read as the nearest bound: a stored
    // "StartingHop=0" must not make a wrong loss.
    static TraceSetup read(const SettingsStore& settings);
    // Writes all seven values.
    void write(SettingsStore& settings) const;

    // The value of an entry, or the message that refuses it.
    static std::variant<int, QString> check(const Field& field, const QString& text);

    // What OK refuses: the field that gets the focus back and the message.
    struct Refusal {
        int controlId;
        QString message;
        bool operator==(const Refusal&) const = default;
    };
    // Checks the texts of the number fields (`textOf` gives the text of a
    // control) in the dialog's order over `entered`, which holds the check
    // box; the new values, or the first refusal.
    static std::variant<TraceSetup, Refusal> accept(TraceSetup entered,
                                                    const std::function<QString(int controlId)>& textOf);

    bool operator==(const TraceSetup&) const = default;
};
