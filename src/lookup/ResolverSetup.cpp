/*
 * Carries the advanced query settings between the settings store and the options dialog. One table
 * ties each radio button to its record type code, and another lets reading and writing share one
 * list of flag keys. The type code is brought back to a listed one on reading and on writing,
 * while the server names are checked only when the dialog is accepted.
 */
#include "lookup/ResolverSetup.h"

#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "support/DnsReply.h"

// The first row doubles as the fallback, because typeIndex() returns 0 for a code that is not
// listed.
const std::array<ResolverSetup::Type, 6> ResolverSetup::kTypes = {{
    {1220, DnsType::A, "A - Host's Internet Address", "Request translation of host's name or IP address."},
    {1221, DnsType::ANY, "ANY - Any record type", "Request any record type associated with host name."},
    {1222, DnsType::HINFO, "HINFO - Host Info", "Request Host Info records."},
    {1223, DnsType::MX, "MX - Mail Exchanger", "Request Mail Exchanger records."},
    {1224, DnsType::NS, "NS - Name Server", "Request Name Server records."},
    {1225, DnsType::SOA, "SOA - Start of Authority", "Request Start of Authority records."},
}};

namespace {
const QString kSectionName = QString::fromLatin1(ResolverSetup::kSection);

int readNumber(const SettingsStore& settings, const char* key)
{
    return settings.readInt(SettingsCatalog::setting(ResolverSetup::kSection, key));
}

// The flags in the order of their keys.
struct Flag {
    const char* key;
    // Points to a member of ResolverOptions rather than into an object, so one table serves
    // whichever setup is read or written.
    bool ResolverOptions::*value;
};
constexpr Flag kFlags[] = {
    {"VirtualCircuit", &ResolverOptions::virtualCircuit},
    {"Recursion", &ResolverOptions::recursion},
    {"AppendDefaultDomainName", &ResolverOptions::appendDefaultDomain},
    {"VerboseMode", &ResolverOptions::verbose},
};
} // namespace

ResolverSetup ResolverSetup::read(const SettingsStore& settings)
{
    ResolverSetup setup;
    setup.defaultServer = settings.readText(kSectionName, QStringLiteral("DefaultServer"), {});
    setup.rootServer = settings.readText(kSectionName, QStringLiteral("RootServer"), setup.rootServer);
    setup.queryType = readNumber(settings, "QueryType");
    // An unlisted stored code becomes that of the first row, so a setup read here holds a code
    // that has a radio button.
    setup.queryType = kTypes[std::size_t(setup.typeIndex())].code;
    setup.options.timeoutSeconds = readNumber(settings, "Timeout");
    setup.options.retries = readNumber(settings, "Retries");
    for (const Flag& flag : kFlags)
        setup.options.*flag.value = readNumber(settings, flag.key) != 0;
    return setup;
}

void ResolverSetup::write(SettingsStore& settings) const
{
    settings.writeText(kSectionName, QStringLiteral("DefaultServer"), defaultServer);
    settings.writeText(kSectionName, QStringLiteral("RootServer"), rootServer);
    settings.writeInt(kSectionName, QStringLiteral("QueryType"), kTypes[std::size_t(typeIndex())].code);
    settings.writeInt(kSectionName, QStringLiteral("Timeout"), options.timeoutSeconds);
    settings.writeInt(kSectionName, QStringLiteral("Retries"), options.retries);
    for (const Flag& flag : kFlags)
        settings.writeInt(kSectionName, QString::fromLatin1(flag.key), options.*flag.value ? 1 : 0);
}

int ResolverSetup::typeIndex() const
{
    for (std::size_t i = 0; i < kTypes.size(); ++i) {
        if (kTypes[i].code == queryType)
            return int(i);
    }
    return 0;
}

std::optional<QString> ResolverSetup::accept()
{
    defaultServer = defaultServer.trimmed();
    rootServer = rootServer.trimmed();
    // Comes after trimming and before the checks: choosing a blank root server empties
    // defaultServer too, so the missing default message is returned, not the root one. write()
    // does not store useRootServer; this copy is what carries the choice.
    if (useRootServer)
        defaultServer = rootServer;
    if (defaultServer.isEmpty())
        return QString::fromLatin1(Text::kMissingDefault);
    if (rootServer.isEmpty())
        return QString::fromLatin1(Text::kMissingRoot).arg(QLatin1String(kUsualRootServer));
    return std::nullopt;
}
