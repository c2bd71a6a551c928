/*
 * Builds help page links on one base address, which site() reads from the settings at each call.
 */
#include "app/HelpSite.h"

#include "app/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>

QString HelpSite::defaultSite()
{
    // cleanPath folds the ".." away, so a program in /opt/bin gives /opt/share/lanterna/help.
    const QString folder =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/lanterna/help");
    return QUrl::fromLocalFile(folder).toString();
}

QString HelpSite::site(const SettingsStore& settings)
{
    QString address =
        settings.readText(QString::fromLatin1(kSection), QString::fromLatin1(kKey), defaultSite());
    // The page paths added later start with a slash, so "help//" is cut to "help".
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

QUrl HelpSite::pageUrl(const SettingsStore& settings, const QString& pageName)
{
    return QUrl(site(settings) + "/activehelp/" + pageName + "help.html");
}

QUrl HelpSite::indexUrl(const SettingsStore& settings)
{
    return QUrl(site(settings) + "/index.html");
}
