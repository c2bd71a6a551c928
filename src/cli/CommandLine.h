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

private:
    // Applies "--set" options and strips them; false on a malformed one, an unknown
    // setting or a value its reader would not take.
    bool takeOverrides(LanternaApp& app, QStringList& args);
    int runTool(LanternaApp& app, int tabIndex, const QString& tool, const QStringList& toolArgs, bool json);

    QTextStream& out_;
    QTextStream& err_;
    StopSignals& stopSignals_;
};
