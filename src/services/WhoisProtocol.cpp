/*
 * Turns whois queries and replies into text and bytes without keeping state between calls; the
 * caller's flag links the chunks of one reply, so they must be converted in order.
 */
#include "services/WhoisProtocol.h"

#include "services/WhoisTexts.h"

QString WhoisProtocol::header(const QString& query, const QString& server, const QString& proxy)
{
    // One arg() call fills all the places at once, so a "%2" inside the query stays as typed.
    if (proxy.isEmpty())
        return QString::fromLatin1(WhoisTexts::kHeader).arg(query, server);
    return QString::fromLatin1(WhoisTexts::kProxyHeader).arg(query, server, proxy);
}

QByteArray WhoisProtocol::request(const QString& query, const QString& whoisHost, bool throughProxy)
{
    QByteArray line = query.toUtf8();
    if (throughProxy)
        line += '@' + whoisHost.toUtf8();
    return line + "\r\n";
}

QByteArray WhoisProtocol::answer(const QString& text)
{
    return text.toUtf8() + "\r\n";
}

QByteArray WhoisProtocol::convertLineEnds(const QByteArray& chunk, bool* endedWithCR)
{
    QByteArray out;
    // Worst case: every byte is a lone line end and becomes two.
    out.reserve(chunk.size() * 2);
    // The CR that ended the previous chunk was written as CR LF already.
    const qsizetype first = *endedWithCR && chunk.startsWith('\n') ? 1 : 0;
    // An empty chunk leaves the flag alone, so a CR before it still pairs with a later LF.
    if (!chunk.isEmpty())
        *endedWithCR = chunk.endsWith('\r');
    for (qsizetype i = first; i < chunk.size(); ++i) {
        const char byte = chunk.at(i);
        if (byte == '\n') {
            if (i == 0 || chunk.at(i - 1) != '\r')
                out += '\r';
            out += '\n';
        } else if (byte == '\r') {
            out += '\r';
            if (i + 1 == chunk.size() || chunk.at(i + 1) != '\n')
                out += '\n';
        } else if (byte != '\0') {
            out += byte;
        }
    }
    return out;
}
