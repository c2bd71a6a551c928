#pragma once

#include <QString>
#include <QUrl>

class SettingsStore;

// Where the tabs' help pages live: the setting "Preferences"/"HelpSite", by default
// the help folder shipped with the program.
class HelpSite {
public:
    static constexpr const char* kSection = "Preferences";
    static constexpr const char* kKey = "HelpSite";

    // File URL of the shipped help folder, "<program folder>/../share/lanterna/help"
    // (the same layout in the build tree and in the install tree).
    static QString defaultSite();

    // The site address in use, without a trailing "/".
    static QString site(const SettingsStore& settings);

    // The help page of a tab: site + "/activehelp/" + pageName + "help.html".
    static QUrl pageUrl(const SettingsStore& settings, const QString& pageName);
    // The page that lists all the others: site + "/index.html".
    static QUrl indexUrl(const SettingsStore& settings);
};
