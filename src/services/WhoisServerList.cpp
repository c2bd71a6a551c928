/*
 * Merges the user's whois hosts with a fixed table of servers for the Setup dialog's list. Table
 * order is the order in which the servers are offered.
 */
#include "services/WhoisServerList.h"

namespace {
constexpr WhoisServerList::Server kServers[] = {
    {"whois.iana.org", "top-level domains, address blocks and AS numbers: refers to the holder"},
    {"whois.arin.net", "North American addresses and AS numbers (ARIN)"},
    {"whois.ripe.net", "European, Middle East and Central Asian addresses (RIPE NCC)"},
    {"whois.apnic.net", "Asia-Pacific addresses (APNIC)"},
    {"whois.lacnic.net", "Latin American and Caribbean addresses (LACNIC)"},
    {"whois.afrinic.net", "African addresses (AFRINIC)"},
    {"whois.verisign-grs.com", ".com and .net"},
    {"whois.pir.org", ".org"},
    {"whois.nic.info", ".info"},
    {"whois.nic.biz", ".biz"},
    {"whois.denic.de", ".de"},
    {"whois.nic.uk", ".uk"},
    {"whois.eu", ".eu"},
    {"whois.nic.fr", ".fr"},
    {"whois.sidn.nl", ".nl"},
    {"whois.cira.ca", ".ca"},
    {"whois.auda.org.au", ".au"},
    {"whois.jprs.jp", ".jp"},
    {"whois.cnnic.cn", ".cn"},
};
} // namespace

std::span<const WhoisServerList::Server> WhoisServerList::wellKnown()
{
    // The span points into a table with static storage, so it stays valid for the whole run.
    return kServers;
}

QStringList WhoisServerList::choices(const QStringList& history)
{
    QStringList list = history;
    for (const Server& server : kServers) {
        const QString host = QString::fromLatin1(server.host);
        // The search ignores case, so "WHOIS.RIPE.NET" in the history keeps "whois.ripe.net" out;
        // duplicates within the history itself stay.
        if (!list.contains(host, Qt::CaseInsensitive))
            list << host;
    }
    return list;
}
