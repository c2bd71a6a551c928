#pragma once

#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <functional>

class LanternaApp;

// The command-line front end: `lanterna [--set SECTION/KEY=VALUE ...] TOOL [ARGS]`
// runs one tab's main command headless, prints the tab's results text to standard
// output and status texts to standard error.
class CommandLine {
public:
    enum ExitStatus { Success = 0, EndedWithError = 1, UsageError = 2 };

    CommandLine(QTextStream& out, QTextStream& err) : out_(out), err_(err) {}

    // Runs the command that `argv` names: applies the "--set" overrides, starts the
    // application (so that the overrides hold from the start) and runs the tool;
    // returns the exit status once it has ended. Needs a QCoreApplication.
    int run(LanternaApp& app, const QStringList& argv, const std::function<std::uint32_t()>& identifySystem);

    static QString usage();

private:
    // Applies "--set" options and strips them; false on a malformed one, an unknown
    // setting or a value its reader would not take.
    bool takeOverrides(LanternaApp& app, QStringList& args);
    int runTool(LanternaApp& app, int tabIndex, const QStringList& toolArgs);

    QTextStream& out_;
    QTextStream& err_;
};
