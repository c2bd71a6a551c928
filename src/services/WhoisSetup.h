#pragma once

#include <QString>

class SettingsStore;

// The Whois tab's servers and proxy, from sections "WhoisSetup" and
// "WhoisServerSetup"; the model of the Setup Whois Host Names dialog.
struct WhoisSetup {
    static constexpr const char* kSection = "WhoisSetup";
    static constexpr const char* kServerSection = "WhoisServerSetup";
    // It answers any domain, address block or AS number, with a referral to the
    // server that holds the record.
    static constexpr const char* kDefaultHost = "whois.iana.org";
    static constexpr const char* kDefaultListQuery = "whois-servers";

    QString whoisHost = QString::fromLatin1(kDefaultHost);
    QString proxyHost;
    QString serverListHost = QString::fromLatin1(kDefaultHost);
    QString serverListQuery = QString::fromLatin1(kDefaultListQuery);
    bool useProxy = false;
    bool followReferrals = true;

    static WhoisSetup read(const SettingsStore& settings);
    // What OK in the Setup dialog stores: every value; the server-list host and
    // query as they were read.
    void write(SettingsStore& settings) const;

    bool operator==(const WhoisSetup&) const = default;
};
