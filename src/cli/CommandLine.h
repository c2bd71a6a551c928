#pragma once

#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <functional>

class LanternaApp;
class StopSignals;

// The command-line front end: `lanterna [--set SECTION/KEY=VALUE ...] TOOL [ARGS]`
// runs one tab's main command headless, streams the tab's results text to
// standard output line by line and writes status texts to standard error.
// SIGINT and SIGTERM stop the command as Stop would; what came is printed.
class CommandLine {
public:
    // A run stopped by a signal exits with 128 + its number, as the shell reports one.
    enum ExitStatus { Success = 0, EndedWithError = 1, UsageError = 2, StoppedBySignal = 128 };

    CommandLine(QTextStream& out, QTextStream& err, StopSignals& stopSignals)
        : out_(out), err_(err), stopSignals_(stopSignals)
    {
    }

    // Runs the command that `argv` names: applies the "--set" overrides, starts the
    // application (so that the overrides hold from the start) and runs the tool;
    // returns the exit status once it has ended. Needs a QCoreApplication.
    int run(LanternaApp& app, const QStringList& argv, const std::function<std::uint32_t()>& identifySystem);

    static QString usage();

private:
    // Applies "--set" options and strips them; false on a malformed one, an unknown
    // setting or a value its reader would not take.
    bool takeOverrides(LanternaApp& app, QStringList& args);
    int runTool(LanternaApp& app, int tabIndex, const QString& tool, const QStringList& toolArgs, bool json);

    QTextStream& out_;
    QTextStream& err_;
    StopSignals& stopSignals_;
};
