#include "app/FileVersions.h"

QString FileVersions::buildDate()
{
    return QStringLiteral(__DATE__);
}

QString FileVersions::text(const QString& supportVersion, const QString& resolverVersion)
{
    return lines(supportVersion, resolverVersion).join(QStringLiteral("\r\n"));
}

QStringList FileVersions::lines(const QString& supportVersion, const QString& resolverVersion)
{
    QStringList lines{QString::fromLatin1(kProgramName) + u'\t' + QString::fromLatin1(kProgramVersion) +
                      u'\t' + buildDate()};
    for (const QString& library : {supportVersion, resolverVersion}) {
        if (!library.isEmpty())
            lines << library;
    }
    return lines;
}
