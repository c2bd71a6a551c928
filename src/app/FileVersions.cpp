/*
 * Assembles the version report, program line first, then the support library and the resolver.
 */
#include "app/FileVersions.h"

QString FileVersions::buildDate()
{
    // The date is that of compiling this source file, fixed in the binary.
    return QStringLiteral(__DATE__);
}

QString FileVersions::text(const QString& supportVersion, const QString& resolverVersion)
{
    QString text = QString::fromLatin1(kProgramName) + u'\t' + QString::fromLatin1(kProgramVersion) + u'\t' +
                   buildDate();
    for (const QString& library : {supportVersion, resolverVersion}) {
        if (!library.isEmpty())
            text += QStringLiteral("\r\n") + library;
    }
    return text;
}
