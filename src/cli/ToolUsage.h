#pragma once

#include "app/ToolDeclaration.h"

#include <QString>

// The words that describe a tool to its users, made from its declaration: the
// command line's --help and the manual page say the same.
class ToolUsage {
public:
    // "lanterna ping [--autoping] [HOST]"
    static QString synopsis(const ToolDeclaration& tool);
    // "-o, --output FILE"
    static QString optionLabel(const ToolOption& option);
    // The option's help text, with the setting it stands for.
    static QString optionHelp(const ToolOption& option);
    // The summary as a sentence, then the details.
    static QString description(const ToolDeclaration& tool);
    // "lanterna ping 192.0.2.1"
    static QString example(const ToolDeclaration& tool);
    // `lanterna TOOL --help`: usage, options and an example.
    static QString help(const ToolDeclaration& tool);
    // One line per tool: its name and summary.
    static QString toolList();

    // The options every tool takes beside its own.
    static constexpr ToolOption kJsonOption{.name = "json",
                                            .help = "print JSON Lines records instead of the results text"};
    static constexpr ToolOption kHelpOption{
        .name = "help", .shortName = 'h', .help = "print this help and exit"};
};
