#include "app/FileVersions.h"

QString FileVersions::buildDate()
{
    // The date is that of compiling this source file, fixed in the binary.
    return QStringLiteral(__DATE__);
}

QDate FileVersions::buildDay()
{
    // The compiler pads a one-digit day with a blank ("Jan  3 2027"); the
    // month names are English whatever the locale.
    return QDate::fromString(buildDate().simplified(), QStringLiteral("MMM d yyyy"));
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
