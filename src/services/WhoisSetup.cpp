/*
 * Copies the Whois tab's settings between a WhoisSetup and the settings store, one key per field.
 * read() and write() must use the same section and key for a field, or a saved value would not
 * come back.
 */
#include "services/WhoisSetup.h"

#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"

namespace {
const QString kSection = QString::fromLatin1(WhoisSetup::kSection);
const QString kServerSection = QString::fromLatin1(WhoisSetup::kServerSection);
} // namespace

WhoisSetup WhoisSetup::read(const SettingsStore& settings)
{
    // The fresh object holds the defaults, and each text field hands its own to readText(), so
    // they are stated only in the struct.
    WhoisSetup setup;
    setup.whoisHost = settings.readText(kSection, QStringLiteral("WhoisHost"), setup.whoisHost);
    setup.proxyHost = settings.readText(kSection, QStringLiteral("ProxyHost"), setup.proxyHost);
    setup.serverListHost =
        settings.readText(kSection, QStringLiteral("WhoisServerListHost"), setup.serverListHost);
    setup.serverListQuery =
        settings.readText(kSection, QStringLiteral("WhoisServerListHostQueryString"), setup.serverListQuery);
    // Any nonzero number counts as on; write() stores 1 or 0. This flag alone lives in the server
    // section.
    setup.useProxy = settings.readInt(SettingsCatalog::setting(kServerSection, "UseProxy")) != 0;
    setup.followReferrals = settings.readInt(SettingsCatalog::setting(kSection, "FollowReferrals")) != 0;
    return setup;
}

void WhoisSetup::write(SettingsStore& settings) const
{
    settings.writeText(kSection, QStringLiteral("WhoisHost"), whoisHost);
    settings.writeText(kSection, QStringLiteral("ProxyHost"), proxyHost);
    settings.writeText(kSection, QStringLiteral("WhoisServerListHost"), serverListHost);
    settings.writeText(kSection, QStringLiteral("WhoisServerListHostQueryString"), serverListQuery);
    settings.writeInt(kServerSection, QStringLiteral("UseProxy"), useProxy ? 1 : 0);
    settings.writeInt(kSection, QStringLiteral("FollowReferrals"), followReferrals ? 1 : 0);
}
