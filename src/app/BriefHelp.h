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

    static std::span<const Section> sections();
    // Every section, in order: the Help tab's text.
    static QString text();
    // One line per library: its name, what it does here and its licence.
    static QStringList acknowledgements();
};
