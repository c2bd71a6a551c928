#include "services/WhoisReferral.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

namespace {
// A host name or dotted address: letters, digits, '-', '.' and '_', nothing else.
bool isHostName(const QString& text)
{
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_.-]*[A-Za-z0-9_])?$"));
    return text.size() <= 255 && host.match(text).hasMatch();
}

// The referral of the value of a "ReferralServer:" line: whois://host[:port][/].
std::optional<WhoisReferral> parseWhoisUrl(QString value)
{
    const QLatin1String scheme("whois://");
    if (!value.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    value = value.mid(scheme.size());
    while (value.endsWith(u'/'))
        value.chop(1);
    WhoisReferral referral;
    const qsizetype colon = value.indexOf(u':');
    if (colon >= 0) {
        bool ok = false;
        const uint port = value.mid(colon + 1).toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
            return std::nullopt;
        referral.port = static_cast<quint16>(port);
        value.truncate(colon);
    }
    if (!isHostName(value))
        return std::nullopt;
    referral.host = value;
    return referral;
}
} // namespace

std::optional<WhoisReferral> WhoisReferral::find(const QString& answer)
{
    static const QRegularExpression line(
        QStringLiteral(
            "^[ \\t]*(refer|whois server|registrar whois server|referralserver):[ \\t]*(\\S*)[ \\t\\r]*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Blanks only: a value never comes from the next line. Line ends arrive as CR LF.
    QRegularExpressionMatchIterator matches = line.globalMatch(answer);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString key = match.captured(1).toLower();
        const QString value = match.captured(2);
        if (key == QLatin1String("referralserver")) {
            if (auto referral = parseWhoisUrl(value))
                return referral;
            continue;
        }
        // Some registries write the registrar's server as a whois:// address too.
        if (value.contains(QLatin1String("://"))) {
            if (auto referral = parseWhoisUrl(value))
                return referral;
            continue;
        }
        if (isHostName(value))
            return WhoisReferral{value, kWhoisPort};
    }
    return std::nullopt;
}

bool WhoisReferral::sameServer(const WhoisReferral& other) const
{
    return port == other.port && host.compare(other.host, Qt::CaseInsensitive) == 0;
}
