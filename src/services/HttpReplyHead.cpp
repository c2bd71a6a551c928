/*
 * Splits the block at each LF, lets trimming remove the CRs, and reads the status line before
 * collecting the fields in order. Since field() scans that list from the front, the first of
 * several fields with one name wins.
 */
#include "services/HttpReplyHead.h"

#include <QByteArray>

HttpReplyHead HttpReplyHead::parse(QByteArrayView header)
{
    HttpReplyHead head;
    const QList<QByteArray> lines = QByteArray(header.data(), header.size()).split('\n');
    const QByteArray statusLine = lines.value(0).trimmed();
    if (!statusLine.startsWith("HTTP/"))
        return head;
    // "HTTP/1.1 301 Moved Permanently": the reason phrase may hold blanks of its own.
    const QByteArray afterVersion = statusLine.mid(statusLine.indexOf(' ') + 1).trimmed();
    // For "301 Moved Permanently" the blank is at 3, giving code 301 and the rest as reason; with
    // no blank, the reason stays empty.
    const qsizetype codeEnd = afterVersion.indexOf(' ');
    bool ok = false;
    const int code = (codeEnd < 0 ? afterVersion : afterVersion.left(codeEnd)).toInt(&ok);
    // A code that is no number leaves the status at 0, yet the fields are still read.
    if (ok)
        head.statusCode = code;
    head.statusText = codeEnd < 0 ? QString() : QString::fromUtf8(afterVersion.mid(codeEnd + 1).trimmed());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Tested on the untrimmed line, and before the colon search, because a continuation may
        // itself contain a colon.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !head.fields.isEmpty()) {
            head.fields.last().second += u' ' + QString::fromUtf8(trimmed);
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        head.fields.append({QString::fromUtf8(line.left(colon).trimmed()),
                            QString::fromUtf8(line.mid(colon + 1).trimmed())});
    }
    return head;
}

QString HttpReplyHead::field(QStringView name) const
{
    for (const auto& [fieldName, value] : fields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}
