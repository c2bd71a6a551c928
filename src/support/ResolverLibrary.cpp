#include "support/ResolverLibrary.h"

#include "support/DnsCodec.h"
#include "support/DnsText.h"
#include "support/HostLookup.h"

#include <ldns/ldns.h>

#include <cstdlib>

namespace {

constexpr int kPtr = 12;

struct ResolvConf {
    quint32 firstServer = 0;
    QString domain; // without its final period
};

// ldns reads the file as the system's resolver does: "nameserver", "domain"
// and "search" lines.
ResolvConf readResolvConf(const QString& path)
{
    // When the file can't be loaded, the result has server 0 and an empty domain, which callers
    // take as "none".
    ResolvConf conf;
    ldns_resolver* resolver = nullptr;
    if (ldns_resolver_new_frm_file(&resolver, path.toLocal8Bit().constData()) != LDNS_STATUS_OK || !resolver)
        return conf;
    ldns_rdf** servers = ldns_resolver_nameservers(resolver);
    for (size_t i = 0; i < ldns_resolver_nameserver_count(resolver); ++i) {
        // IPv6 servers are passed over, since the result holds 32 bits only.
        if (ldns_rdf_get_type(servers[i]) == LDNS_RDF_TYPE_A && ldns_rdf_size(servers[i]) == 4) {
            const uint8_t* b = ldns_rdf_data(servers[i]);
            // The bytes come in network order; 1, 2, 3, 4 become 0x01020304 in host order.
            conf.firstServer = quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
            break;
        }
    }
    const ldns_rdf* domain = ldns_resolver_domain(resolver);
    // A "domain" entry wins; the first search entry stands in only when there is none.
    if (!domain && ldns_resolver_searchlist_count(resolver) > 0)
        domain = ldns_resolver_searchlist(resolver)[0];
    if (domain) {
        // The text is allocated for the caller, so it is freed once the QString has its copy.
        char* text = ldns_rdf2str(domain);
        conf.domain = QString::fromLatin1(text);
        std::free(text);
        // "example.org." becomes "example.org"; the root "." becomes empty, which questionName()
        // treats as no domain.
        if (conf.domain.endsWith(u'.'))
            conf.domain.chop(1);
    }
    // This also frees the server and domain records read above, so it must follow their last use.
    ldns_resolver_deep_free(resolver);
    return conf;
}

// "64 MiB"; a bound of less than a whole MiB in KiB.
QString sizeText(qint64 chars)
{
    return chars % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(chars / (1024 * 1024))
                                      : QStringLiteral("%1 KiB").arg(chars / 1024);
}

} // namespace

ResolverLibrary::ResolverLibrary(QString resolvConf, QObject* parent)
    : QObject(parent), resolvConf_(std::move(resolvConf))
{
    connect(&exchange_, &DnsExchange::answered, this, &ResolverLibrary::onAnswered);
    connect(&exchange_, &DnsExchange::failed, this, &ResolverLibrary::onFailed);
    connect(&exchange_, &DnsExchange::truncated, this, [this] { note(DnsText::truncated()); });
    connect(&exchange_, &DnsExchange::zoneRecords, this, &ResolverLibrary::onZoneRecords);
    connect(&exchange_, &DnsExchange::transferEnded, this, [this](qint64 count) {
        write(DnsText::transferEnded(count));
        emit finished(true);
    });
}

bool ResolverLibrary::useDefaultNameServer(QString* name)
{
    // Both fields are overwritten even when the file names no usable server, so an earlier server
    // doesn't survive a failed call.
    const ResolvConf conf = readResolvConf(resolvConf_);
    domain_ = conf.domain;
    server_ = conf.firstServer;
    port_ = 53;
    *name = server_ != 0 ? DnsText::dotted(server_) : QString();
    return server_ != 0;
}

bool ResolverLibrary::useNameServer(const QString& dotted, quint16 port)
{
    // The default domain still comes from the configuration file, whichever server is chosen.
    domain_ = readResolvConf(resolvConf_).domain;
    // Text that is no address gives 0, the same value as no server, so start() then refuses.
    server_ = HostLookup::parseDottedAddress(dotted).value_or(0);
    port_ = port;
    return server_ != 0;
}

void ResolverLibrary::shutdownResolver()
{
    abortQuery();
    server_ = 0;
}

QString ResolverLibrary::questionName(const QString& host) const
{
    // The low byte goes first, which reverses the address: 0x01020304 gives
    // "4.3.2.1.in-addr.arpa.".
    if (questionType(host) == kPtr) {
        const quint32 a = *HostLookup::parseDottedAddress(host);
        return QStringLiteral("%1.%2.%3.%4.in-addr.arpa.")
            .arg(a & 0xFF)
            .arg((a >> 8) & 0xFF)
            .arg((a >> 16) & 0xFF)
            .arg(a >> 24);
    }
    if (options_.appendDefaultDomain && !domain_.isEmpty() && !host.contains(u'.'))
        return host + u'.' + domain_;
    return host;
}

int ResolverLibrary::questionType(const QString& host) const
{
    // Only type A is switched to a reverse query. Since an address may have a single part, a bare
    // number such as "1" counts as one too.
    return type_ == DnsType::A && HostLookup::parseDottedAddress(host) ? kPtr : type_;
}

bool ResolverLibrary::queryHost(const QString& host)
{
    return start(host, false);
}

bool ResolverLibrary::listDomain(const QString& domain)
{
    return start(domain, true);
}

bool ResolverLibrary::start(const QString& name, bool transfer)
{
    if (server_ == 0) {
        refuseStart(QStringLiteral("No name server is set up."));
        return false;
    }
    running_ = request(transfer ? name : questionName(name));
    listingChars_ = 0;
    if (!transfer)
        running_.type = questionType(name);
    const QString error = transfer ? exchange_.transferZone(running_) : exchange_.query(running_);
    if (!error.isEmpty()) {
        refuseStart(error);
        return false;
    }
    return true;
}

DnsRequest ResolverLibrary::request(const QString& name) const
{
    DnsRequest request;
    request.server = server_;
    request.port = port_;
    request.name = name;
    request.type = type_;
    request.recursion = options_.recursion;
    request.tcp = options_.virtualCircuit;
    request.timeoutMs = options_.timeoutSeconds * 1000;
    // The first attempt is not a retry: 1 retry means 2 tries.
    request.tries = options_.retries + 1;
    return request;
}

void ResolverLibrary::abortQuery()
{
    exchange_.abort();
}

QString ResolverLibrary::version()
{
    return QStringLiteral("Lanterna resolver %1 on ldns %2")
        .arg(QLatin1String(LANTERNA_VERSION), DnsCodec::libraryVersion());
}

void ResolverLibrary::write(const QString& text)
{
    if (output_)
        output_(text);
}

void ResolverLibrary::writeFailure(const QString& text)
{
    if (failureOutput_)
        failureOutput_(text);
    else
        write(text);
}

void ResolverLibrary::note(const QString& text)
{
    write(text);
    emit noted(text.trimmed());
}

void ResolverLibrary::refuseStart(const QString& why)
{
    writeFailure(why + QStringLiteral("\r\n"));
    emit notStarted(why);
}

void ResolverLibrary::onZoneRecords(const QList<DnsRecord>& records)
{
    QString text;
    QList<DnsRecord> kept;
    bool full = false;
    for (const DnsRecord& record : records) {
        const QString line = DnsText::record(record);
        if (maxListingChars_ > 0 && listingChars_ + text.size() + line.size() > maxListingChars_) {
            full = true;
            break;
        }
        text += line;
        kept.append(record);
    }
    listingChars_ += text.size();
    write(text);
    emit zoneListed(kept);
    if (full) {
        exchange_.abort();
        onFailed({DnsFailure::Kind::ListingFull, sizeText(maxListingChars_)});
    }
}

void ResolverLibrary::noteIgnored()
{
    if (exchange_.ignored().total() == 0)
        return;
    const QString text = DnsText::ignored(exchange_.ignored());
    write(text);
    emit ignoredDatagrams(exchange_.ignored(), text.trimmed());
}

void ResolverLibrary::onAnswered(const DnsReply& reply, qint64 roundTripUs, bool overStream)
{
    noteIgnored();
    write(DnsText::reply(
        {reply, running_.type, running_.server, running_.port, int(roundTripUs / 1000), overStream},
        options_.verbose));
    emit replied(reply, running_, roundTripUs, overStream);
    emit finished(true);
}

void ResolverLibrary::onFailed(const DnsFailure& failure)
{
    noteIgnored();
    const QString text = DnsText::failure(failure, running_);
    writeFailure(text);
    emit failedWith(failure, running_, text.trimmed());
    emit finished(false);
}
