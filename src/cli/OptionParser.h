#pragma once

#include "app/ToolArguments.h"
#include "app/ToolDeclaration.h"

#include <QList>
#include <QString>
#include <QStringList>

// Takes a tool's arguments by its declaration, with getopt's rules: options
// and arguments in any order, "--" ends the options, a long option's argument
// follows it or an "=", short flags may be bundled ("-uv"), and any other
// argument that starts with "-" is an option of the tool or an error. Every
// tool also takes --help (-h) and --json.
class OptionParser {
public:
    struct SettingOverride {
        QString section;
        QString key;
        QString value;
    };
    struct Result {
        ToolArguments arguments;
        // What the options that stand for settings give them, for this run only.
        QList<SettingOverride> overrides;
        bool json = false;
        bool help = false;
        // Why the arguments are wrong; empty when they are not.
        QString error;
    };

    static Result parse(const ToolDeclaration& tool, const QStringList& args);
};
