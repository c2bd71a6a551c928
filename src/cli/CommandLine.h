#pragma once

#include "app/ToolCapabilities.h"

#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <functional>

class LanternaApp;
class ToolArguments;
class StopSignals;

// The command-line front end: `lanterna [--json] [--set SECTION/KEY=VALUE ...] TOOL
// [OPTIONS] [ARGS]` runs one tab's main command headless, streams the tab's results text to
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

    // Runs the command that `argv` names: takes the tool's arguments by its
    // declaration, applies the "--set" overrides and those of the tool's options,
    // starts the application (so that the overrides hold from the start) and runs
    // the tool; returns the exit status once it has ended. A usage error or --help
    // ends before anything is started or written. Needs a QCoreApplication.
    int run(LanternaApp& app, const QStringList& argv, const std::function<std::uint32_t()>& identifySystem);

    static QString usage();
    // The exit statuses, as the usage text, the README and the manual page list them.
    static constexpr const char* kExitStatusText =
        "Exit status:\n"
        "  0    the command produced its result\n"
        "  1    it ended with an error text, without the result it exists for, or cut\n"
        "       short: a ping set with every reply lost, a scan whose range is refused,\n"
        "       scan --verify of a missing or empty hosts file, a time server that\n"
        "       closes without the time, a refused zone transfer, a redirect loop, a\n"
        "       host whose address is 0.0.0.0, a server that went silent part way\n"
        "  2    usage error\n"
        "  130  stopped by SIGINT\n"
        "  143  stopped by SIGTERM\n";

    // The capabilities that `lanterna ARGS` keeps (`args` without the program's
    // name): those its tool's declaration and given options name, when the
    // arguments are a run of it; none for --help, --version or a usage error.
    // Pure, so that it can be asked before Qt starts.
    static ToolCapabilities::Set capabilitiesFor(const QStringList& args);

private:
    // What comes before the tool's name, read without acting on it.
    struct ProgramOptions {
        bool json = false;
        bool help = false; // also "lanterna help TOOL"
        bool version = false;
        QStringList settings; // each SECTION/KEY=VALUE of a "--set", as given
        QString error;        // an unknown option, or "--set" without its value
        QStringList tool;     // the tool's name and its arguments; empty: none
    };
    static ProgramOptions readProgramOptions(const QStringList& args);
    // Applies `assignment`, the SECTION/KEY=VALUE of a "--set"; false on a malformed
    // one, an unknown setting or a value its reader would not take.
    bool takeOverride(LanternaApp& app, const QString& assignment);
    int runTool(LanternaApp& app, int tabIndex, const QString& tool, const ToolArguments& toolArgs,
                bool json);

    QTextStream& out_;
    QTextStream& err_;
    StopSignals& stopSignals_;
};
