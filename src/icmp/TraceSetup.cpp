/*
 * Ties each setup value to its control, its settings key and its struct member through tables, so
 * that loading, saving and checking loop over the same rows. A new number needs a member and a row
 * here, a place in kCheckOrder and larger array sizes; a new check box also needs its own lines in
 * read() and write().
 */
#include "icmp/TraceSetup.h"

#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "icmp/SetupEntry.h"

const std::array<TraceSetup::Field, 6> TraceSetup::kNumberFields = {{
    {1139, "Time Between Packets (ms)", "Frequency", &TraceSetup::frequency, true},
    {1137, "Packet Timeout (ms)", "Timeout", &TraceSetup::timeout, true},
    {1136, "Maximum Hops (TTL)", "TTL", &TraceSetup::ttl, true},
    {1134, "Base Packet Length in bytes", "PacketLength", &TraceSetup::packetLength, true},
    {1229, "Retries", "Retries", &TraceSetup::retries, false},
    {1176, "Starting hop", "StartingHop", &TraceSetup::startingHop, false},
}};

// Points into kNumberFields by index: packet length, TTL, timeout, frequency, retries, starting
// hop. Moving a row there silently changes this order unless the indexes follow.
const std::array<const TraceSetup::Field*, 6> TraceSetup::kCheckOrder = {
    &kNumberFields[3], &kNumberFields[2], &kNumberFields[1],
    &kNumberFields[0], &kNumberFields[4], &kNumberFields[5],
};

const TraceSetup::Flag TraceSetup::kDontFragment = {1267, "Don't Fragment Packets", "DontFragmentPackets",
                                                    &TraceSetup::dontFragmentPackets};

const std::array<const TraceSetup::Flag*, 1> TraceSetup::kFlags = {&kDontFragment};

const KnownSetting& TraceSetup::Field::setting() const
{
    return SettingsCatalog::setting(kSection, key);
}

TraceSetup TraceSetup::read(const SettingsStore& settings)
{
    TraceSetup setup;
    // `field.value` binds before `.*`, so this assigns the member of `setup` that the row points
    // to.
    for (const Field& field : kNumberFields)
        setup.*field.value = settings.readInt(field.setting());
    // The flag is stored as a number: any value but 0 reads as set, and write() stores 1 or 0.
    setup.*kDontFragment.value = settings.readInt(SettingsCatalog::setting(kSection, kDontFragment.key)) != 0;
    return setup;
}

void TraceSetup::write(SettingsStore& settings) const
{
    const QString section = QString::fromLatin1(kSection);
    for (const Field& field : kNumberFields)
        settings.writeInt(section, QString::fromLatin1(field.key), this->*field.value);
    settings.writeInt(section, QString::fromLatin1(kDontFragment.key), this->*kDontFragment.value ? 1 : 0);
}

std::variant<int, QString> TraceSetup::check(const Field& field, const QString& text)
{
    return SetupEntry::check(field.setting(), field.digitsOnly, text);
}

std::variant<TraceSetup, TraceSetup::Refusal>
TraceSetup::accept(TraceSetup entered, const std::function<QString(int controlId)>& textOf)
{
    // Stops at the first refusal, so with a bad packet length and a bad TTL only the packet length
    // is reported. `entered` is a copy, so values already taken over are then discarded.
    for (const Field* field : kCheckOrder) {
        const std::variant<int, QString> checked = check(*field, textOf(field->controlId));
        if (const QString* message = std::get_if<QString>(&checked))
            return Refusal{field->controlId, *message};
        // std::get cannot throw here, since the message case has returned above.
        entered.*field->value = std::get<int>(checked);
    }
    return entered;
}
