#pragma once

#include <QString>
#include <array>
#include <optional>

class SettingsStore;
struct KnownSetting;

// The Ping tab's settings of section "PingSetup", and the model of the "Ping
// Setup" dialog, which edits the first ten of them.
struct PingSetup {
    static constexpr const char* kSection = "PingSetup";

    int frequency = 200;
    int timeout = 3000;
    int ttl = 64;
    int numberOfPackets = 5;
    int packetLength = 40;
    int autoPingPercentThreshold = 50;
    int autoPingFrequency = 30;
    bool autoPingLogAllData = false;
    bool dontFragmentPackets = false;
    bool autoPingNotify = true; // an AutoPing alarm also shows on the desktop

    // One number of the dialog: its label, settings key and control. Its range
    // is the setting's, so that the dialog admits just what is read back.
    struct Field {
        int controlId;
        const char* label;
        const char* key;
        int PingSetup::*value;
        const KnownSetting& setting() const;
    };
    static const std::array<Field, 7> kNumberFields;

    // The check boxes of the dialog: Don't Fragment, then the AutoPing ones.
    struct Flag {
        int controlId;
        const char* label;
        const char* key;
        bool PingSetup::*value;
        const KnownSetting& setting() const;
    };
    static const std::array<Flag, 3> kFlags;

    // Values outside their range read as the nearest bound: a stored
    // "NumberOfPackets=-1" must not make a set that never ends.
    static PingSetup read(const SettingsStore& settings);
    // Writes all ten values.
    void write(SettingsStore& settings) const;

    // The value of an entry when it is an integer in the field's range;
    // otherwise nullopt, and rangeMessage() is what the dialog shows.
    static std::optional<int> parse(const Field& field, const QString& text);
    static QString rangeMessage(const Field& field);

    bool operator==(const PingSetup&) const = default;
};
