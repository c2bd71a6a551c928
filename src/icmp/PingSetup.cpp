#include "icmp/PingSetup.h"

#include "app/SettingsStore.h"

const std::array<PingSetup::Field, 7> PingSetup::kNumberFields = {{
    {1143, "Time Between Packets (ms)", "Frequency", 1, 5000, &PingSetup::frequency},
    {1142, "Packet Timeout (ms)", "Timeout", 1, 20000, &PingSetup::timeout},
    {1141, "Packet Time To Live (TTL)", "TTL", 1, 255, &PingSetup::ttl},
    {1140, "Number of Packets Sent", "NumberOfPackets", 1, 256, &PingSetup::numberOfPackets},
    {1133, "Base Packet Length in bytes", "PacketLength", 4, 4000, &PingSetup::packetLength},
    {1210, "Threshold % Non-Responding Pings", "AutoPingPercentThreshold", 0, 100,
     &PingSetup::autoPingPercentThreshold},
    {1211, "Time Between Ping Sets (sec)", "AutoPingFrequency", 1, 10000, &PingSetup::autoPingFrequency},
}};

const std::array<PingSetup::Flag, 2> PingSetup::kFlags = {{
    {1267, "Don't Fragment Packets", "DontFragmentPackets", &PingSetup::dontFragmentPackets},
    {1253, "Log All Data", "AutoPingLogAllData", &PingSetup::autoPingLogAllData},
}};

PingSetup PingSetup::read(const SettingsStore& settings)
{
    const QString section = QString::fromLatin1(kSection);
    PingSetup setup;
    for (const Field& field : kNumberFields)
        setup.*field.value = settings.readInt(section, QString::fromLatin1(field.key), setup.*field.value);
    for (const Flag& flag : kFlags)
        setup.*flag.value = settings.readInt(section, QString::fromLatin1(flag.key), setup.*flag.value) != 0;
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
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < field.minimum || value > field.maximum)
        return std::nullopt;
    return value;
}

QString PingSetup::rangeMessage(const Field& field)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(field.minimum).arg(field.maximum);
}
