#pragma once

#include <QString>
#include <QStringList>
#include <span>

// The Help tab's text: brief help by tool, one section per tool in a fixed
// order, and the acknowledgements of the libraries the program stands on.
class BriefHelp {
public:
    struct Section {
        int id;           // string number of the section's text
        const char* text; // title line, then tab-indented lines, each ending in CR LF
    };

    // One tool's help: a section with a title line and the tab-indented
    // sections after it.
    struct Entry {
        QString title;
        QStringList lines; // as the text shows them, without their leading tab
    };

    static std::span<const Section> sections();
    // The sections gathered into entries, in order.
    static QList<Entry> entries();
    // Every section, in order: the Help tab's text.
    static QString text();
    // One line per library: its name, what it does here and its licence.
    static QStringList acknowledgements();
};
