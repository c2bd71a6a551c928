/*
 * Splits a finger query into the host to connect to and the text to send there, and builds the
 * request line from the parts.
 */
#include "services/FingerQuery.h"

#include "services/FingerTexts.h"

FingerQuery::Route FingerQuery::route(const QString& query, const std::optional<QString>& proxyHost)
{
    const QString format = FingerTexts::kFormat.toString();
    if (query.isEmpty())
        return {{}, {}, format};
    // The last "@" counts: "user@host1@host2" connects to host2 and leaves "user@host1" as the
    // user part.
    const qsizetype at = query.lastIndexOf(u'@');
    if (at < 0)
        return {{}, {}, format + QLatin1String(FingerTexts::kMissingAt)};
    const QString targetHost = proxyHost ? *proxyHost : query.mid(at + 1);
    if (targetHost.isEmpty())
        return {{}, {}, format + QLatin1String(FingerTexts::kMissingHost)};
    return {targetHost, query.left(at), {}};
}

QByteArray FingerQuery::request(const QString& query, const QString& userPart, bool verbose, bool viaProxy)
{
    if (viaProxy)
        return query.toUtf8() + "\r\n";
    return (verbose ? QByteArray("/W ") : QByteArray()) + userPart.toUtf8() + "\r\n";
}
