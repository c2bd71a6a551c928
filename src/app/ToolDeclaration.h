#pragma once

#include "app/ToolCapabilities.h"

#include <QString>
#include <span>

class ToolArguments;

// What a command-line tool takes, declared once: the option parser, `--help`,
// the manual page and the shell completion are all made from it.

// One word an option's argument may be, and the setting value it stands for.
struct OptionWord {
    const char* word; // compared without regard to case
    int value;
};

struct ToolOption {
    const char* name;               // "timeout" for --timeout
    char shortName = 0;             // 'v' for -v; 0 for none
    const char* argument = nullptr; // "SECONDS"; null for a flag
    const char* help = "";
    // The setting the option stands for in this run only (never written); null
    // when the page reads the option itself.
    const char* section = nullptr;
    const char* key = nullptr;
    // For a flag that stands for a setting: the value it gives it.
    const char* flagValue = nullptr;
    // When not empty, the argument must be one of these words.
    std::span<const OptionWord> words = {};
    // For a number the page reads: its span (both 0: any text).
    int minimum = 0;
    int maximum = 0;
    // What the option's work needs besides the tool's own (see ToolCapabilities).
    ToolCapabilities::Set capabilities = 0;

    bool takesArgument() const { return argument != nullptr; }
    bool standsForSetting() const { return section != nullptr; }
    bool isNumber() const { return minimum != 0 || maximum != 0; }
};

struct ToolPositional {
    enum class Count { One, Optional, OneOrMore, Any };
    const char* name;
    Count count = Count::One;
};

struct ToolDeclaration {
    const char* name;    // "ping"
    const char* summary; // one line, for the list of tools
    const char* details; // more about the tool, or ""
    std::span<const ToolOption> options;
    std::span<const ToolPositional> positionals;
    const char* example; // the arguments of one example run, after the tool's name
    // What the options and arguments must be together, beyond their counts:
    // why they are wrong, or empty. Null when any mix will do.
    QString (*check)(const ToolArguments&) = nullptr;
    // The capabilities a run keeps; every other one goes before it starts.
    ToolCapabilities::Set capabilities = 0;
};
