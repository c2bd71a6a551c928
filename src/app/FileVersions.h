#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The text of the File Versions dialog: the program's own line, then the
// version texts of the libraries it stands on, one per line.
class FileVersions {
public:
    static constexpr const char* kCaption = "File Versions";
    static constexpr const char* kHeading = "Lanterna File Versions";
    static constexpr const char* kProgramName = "lanterna";
    static constexpr const char* kProgramVersion = LANTERNA_VERSION; // 57381
    // The day this program was built, as the compiler writes it ("Dec 18 2026").
    static QString buildDate();
    // The same day as a date.
    static QDate buildDay();

    // "lanterna\t<version>\t<build date>", the support library's text and the
    // resolver library's text, with CR LF line ends. A library that gives no
    // text leaves its line out.
    static QString text(const QString& supportVersion, const QString& resolverVersion);
    // The same lines, without their line ends.
    static QStringList lines(const QString& supportVersion, const QString& resolverVersion);
};
