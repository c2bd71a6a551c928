#pragma once

#include <QString>

struct KnownSetting;
class WriteReporter;

// Per-user settings: sections of named values, each a 32-bit integer or a text.
// Section and key names compare without regard to case. Every write is stored at
// once; every read sees the last write, also one made by another instance.
class SettingsStore {
public:
    // The store kept in `filePath` (created on the first write).
    explicit SettingsStore(QString filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // "$XDG_CONFIG_HOME/Corvane/Lanterna 3.00.conf" (XDG_CONFIG_HOME defaults to ~/.config).
    static QString defaultFilePath();

    QString filePath() const;

    int readInt(const QString& section, const QString& key, int defaultValue) const;
    // A setting of the catalog: its default when missing or no integer, and a value
    // outside its range made to fit (see KnownSetting::bounded).
    int readInt(const KnownSetting& setting) const;
    QString readText(const QString& section, const QString& key, const QString& defaultValue) const;
    // A failed write loses the value and leaves the file as it was; the write
    // reporter (if any) hears how each write went.
    void writeInt(const QString& section, const QString& key, int value);
    void writeText(const QString& section, const QString& key, const QString& value);

    // Values that hold for this run only and are never written ("--set" on the command line).
    // A later write to the same key replaces the override for the rest of the run.
    void setOverride(const QString& section, const QString& key, const QString& value);

    // Null: none.
    void setWriteReporter(WriteReporter* reporter);

private:
    struct Impl;
    Impl* d;
};
