/*
 * Moves the ping settings between the store, the struct and the dialog by way of two tables, whose
 * rows tie a control and a settings key to a member pointer. read() and write() loop over the same
 * rows, so a setting added as a row is loaded and saved without further code here. The ranges come
 * from the settings catalogue, and parse() and rangeMessage() use the same entry, so the check and
 * the message agree.
 */
#include "icmp/PingSetup.h"

#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"

const std::array<PingSetup::Field, 7> PingSetup::kNumberFields = {{
    {1143, "Time Between Packets (ms)", "Frequency", &PingSetup::frequency},
    {1142, "Packet Timeout (ms)", "Timeout", &PingSetup::timeout},
    {1141, "Packet Time To Live (TTL)", "TTL", &PingSetup::ttl},
    {1140, "Number of Packets Sent", "NumberOfPackets", &PingSetup::numberOfPackets},
    {1133, "Base Packet Length in bytes", "PacketLength", &PingSetup::packetLength},
    {1210, "Threshold % Non-Responding Pings", "AutoPingPercentThreshold",
     &PingSetup::autoPingPercentThreshold},
    {1211, "Time Between Ping Sets (sec)", "AutoPingFrequency", &PingSetup::autoPingFrequency},
}};

const std::array<PingSetup::Flag, 3> PingSetup::kFlags = {{
    {1267, "Don't Fragment Packets", "DontFragmentPackets", &PingSetup::dontFragmentPackets},
    {1253, "Log All Data", "AutoPingLogAllData", &PingSetup::autoPingLogAllData},
    {1254, "Desktop Notification on Alarm", "AutoPingNotify", &PingSetup::autoPingNotify},
}};

const KnownSetting& PingSetup::Field::setting() const
{
    return SettingsCatalog::setting(kSection, key);
}

const KnownSetting& PingSetup::Flag::setting() const
{
    return SettingsCatalog::setting(kSection, key);
}

PingSetup PingSetup::read(const SettingsStore& settings)
{
    // Each of the ten members has a table row, so none of the struct's own defaults survives the
    // two loops.
    PingSetup setup;
    for (const Field& field : kNumberFields)
        setup.*field.value = settings.readInt(field.setting());
    // Any nonzero number read counts as set, and write() stores a flag as 1 or 0.
    for (const Flag& flag : kFlags)
        setup.*flag.value = settings.readInt(flag.setting()) != 0;
    return setup;
}

void PingSetup::write(SettingsStore& settings) const
{
    const QString section = QString::fromLatin1(kSection);
    for (const Field& field : kNumberFields)
        settings.writeInt(section, QString::fromLatin1(field.key), this->*field.value);
    for (const Flag& flag : kFlags)
        settings.writeInt(section, QString::fromLatin1(flag.key), this->*flag.value ? 1 : 0);
}

std::optional<int> PingSetup::parse(const Field& field, const QString& text)
{
    bool ok = false;
    // toInt() clears ok for an empty text, for "20ms" and for a number too large for int; blanks
    // around the digits are trimmed off first.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || !field.setting().inRange(value))
        return std::nullopt;
    return value;
}

QString PingSetup::rangeMessage(const Field& field)
{
    const KnownSetting& setting = field.setting();
    return QStringLiteral("Please enter an integer between %1 and %2.")
        .arg(setting.minimum)
        .arg(setting.maximum);
}
