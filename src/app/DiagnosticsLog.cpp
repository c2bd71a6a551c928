#include "app/DiagnosticsLog.h"

#include "app/AppContext.h"
#include "support/SupportLibrary.h"

#include <QLocale>

QString DiagnosticsLog::entryText(bool activated, const QDateTime& now)
{
    // The C locale gives the English day and month abbreviations whatever the user's locale is.
    const QString stamp = QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    return (activated ? QStringLiteral("Log activated: ") : QStringLiteral("Log deactivated: ")) + stamp;
}

int DiagnosticsLog::toggle(AppContext& app, const QDateTime& now)
{
    const bool activate = !app.diagnosticsLog;
    const QString path = app.dataFilePath(QString::fromLatin1(kFileName));
    app.writeReporter.note(path, LogToFile(path, entryText(activate, now)));
    app.diagnosticsLog = activate;
    return activate ? 2 : 1;
}
