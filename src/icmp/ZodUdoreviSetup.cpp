/*
 * Moves the Setup dialog's values between the settings store, the struct and the dialog's texts,
 * driven by tables of member pointers. Reading, writing and checking loop over those tables, so a
 * value missing from them is neither stored nor checked.
 */
#include "icmp/ZodUdoreviSetup.h"

#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "icmp/SetupEntry.h"

const std::array<ZodUdoreviSetup::Field, 4> ZodUdoreviSetup::kNumberFields = {{
    {1145, "Packet Timeout (ms)", "Timeout", &ZodUdoreviSetup::timeout, true},
    {1144, "Maximum Hops (TTL)", "TTL", &ZodUdoreviSetup::ttl, true},
    {1175, "Base packet length in bytes", "PacketLength", &ZodUdoreviSetup::packetLength, false},
    {1229, "Retries", "Retries", &ZodUdoreviSetup::retries, false},
}};

// Index 1 is the TTL and 0 the timeout, so the TTL is checked first. Reordering kNumberFields
// changes what these indices mean.
const std::array<const ZodUdoreviSetup::Field*, 4> ZodUdoreviSetup::kCheckOrder = {
    &kNumberFields[1], &kNumberFields[0], &kNumberFields[2], &kNumberFields[3]};

const ZodUdoreviSetup::Flag ZodUdoreviSetup::kDontFragment = {
    1267, "Don't Fragment Packets", "DontFragmentPackets", &ZodUdoreviSetup::dontFragmentPackets};

const ZodUdoreviSetup::Flag ZodUdoreviSetup::kParallelScan = {1300, "Parallel scan (many requests at once)",
                                                              "ParallelScan", &ZodUdoreviSetup::parallelScan};

const std::array<const ZodUdoreviSetup::Flag*, 2> ZodUdoreviSetup::kFlags = {&kDontFragment, &kParallelScan};

const KnownSetting& ZodUdoreviSetup::Field::setting() const
{
    return SettingsCatalog::setting(kSection, key);
}

ZodUdoreviSetup ZodUdoreviSetup::read(const SettingsStore& settings)
{
    ZodUdoreviSetup setup;
    // Member access binds tighter than .*, so the assignment goes to setup.*(field.value).
    for (const Field& field : kNumberFields)
        setup.*field.value = settings.readInt(field.setting());
    // Any nonzero number reads as true, and write() stores it back as 1.
    for (const Flag* flag : kFlags)
        setup.*flag->value = settings.readInt(SettingsCatalog::setting(kSection, flag->key)) != 0;
    return setup;
}

void ZodUdoreviSetup::write(SettingsStore& settings) const
{
    const QString section = QString::fromLatin1(kSection);
    for (const Field& field : kNumberFields)
        settings.writeInt(section, QString::fromLatin1(field.key), this->*field.value);
    for (const Flag* flag : kFlags)
        settings.writeInt(section, QString::fromLatin1(flag->key), this->*flag->value ? 1 : 0);
}

std::variant<ZodUdoreviSetup, ZodUdoreviSetup::Refusal>
ZodUdoreviSetup::accept(ZodUdoreviSetup entered, const std::function<QString(int controlId)>& textOf)
{
    // Stops at the first refusal: if both TTL and timeout are bad, only control 1144 is reported.
    // Values already copied into `entered` are then dropped with it, as it is a by-value copy.
    for (const Field* field : kCheckOrder) {
        const std::variant<int, QString> checked =
            SetupEntry::check(field->setting(), field->digitsOnly, textOf(field->controlId));
        if (const QString* message = std::get_if<QString>(&checked))
            return Refusal{field->controlId, *message};
        entered.*field->value = std::get<int>(checked);
    }
    return entered;
}
