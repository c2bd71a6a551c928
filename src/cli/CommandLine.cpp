/*
 * Runs one tab's command from the command line and turns its outcome into an exit status. run()
 * reads the program's options, applies overrides, finds the tool, parses its words and starts the
 * application; runTool() then joins the page to console views, starts the command and waits in the
 * event loop until the page reports the end. capabilitiesFor() repeats the parsing without an
 * application, to tell which capabilities the same words call for. Results go to out_, while
 * status texts and errors go to err_.
 */
#include "cli/CommandLine.h"

#include "app/LanternaApp.h"
#include "app/PageBase.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/WriteReporter.h"
#include "cli/ConsoleProgress.h"
#include "cli/ConsoleResultsView.h"
#include "cli/ConsoleView.h"
#include "cli/JsonLinesWriter.h"
#include "cli/OptionParser.h"
#include "cli/StopSignals.h"
#include "cli/ToolUsage.h"
#include "cli/VisibleControls.h"
#include "tabs/ToolRegistry.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstring>
#include <unistd.h>

namespace {
// Says why a command ended without a result. runTool() shows the text on standard error and also
// puts it in the JSON summary.
QString quietEndText(PageBase::QuietEnd why)
{
    switch (why) {
    case PageBase::QuietEnd::NoAddress:
        return QStringLiteral("the host's address is 0.0.0.0, so there is nothing to reach");
    case PageBase::QuietEnd::ReceiveTimedOut:
        return QStringLiteral("timed out waiting for more data from the server");
    case PageBase::QuietEnd::NoReplyInTime:
        return QStringLiteral("no reply came from the server within the time limit (see --timeout)");
    case PageBase::QuietEnd::ClosedUnanswered:
        return QStringLiteral("the server closed the connection without a reply");
    }
    return {};
}

// Writes `text` to standard error with its control characters made visible.
void writeStatus(QTextStream& err, const QString& text)
{
    err << withVisibleControls(text) << Qt::endl;
}
} // namespace

QString CommandLine::usage()
{
    return QStringLiteral("Usage: lanterna                      open the window\n"
                          "       lanterna [--json] [--set SECTION/KEY=VALUE ...] TOOL [OPTIONS] [ARGS]\n"
                          "                                     run one tab's command and print its results\n"
                          "       lanterna TOOL --help | help TOOL\n"
                          "                                     a tool's options and an example\n"
                          "       lanterna --help | --version\n"
                          "\n"
                          "Tools:\n") +
           ToolUsage::toolList() +
           QStringLiteral(
               "\n"
               "--set overrides a setting for this run only; it is not written. So do the\n"
               "options of a tool that stand for a setting; without them the stored setting\n"
               "holds. \"--\" ends a tool's options.\n"
               "--json, before the tool or among its options, prints JSON Lines instead of the\n"
               "results text: one object per result as it comes, then one \"summary\" object.\n"
               "Every object has \"tool\", \"type\" and \"time\" (UTC, ISO 8601); durations carry\n"
               "their unit in the key (\"rtt_us\", \"rtt_ms\"), addresses are strings, errors\n"
               "and status codes come as \"error_code\"/\"error_text\" and\n"
               "\"status_code\"/\"status_text\". The summary adds \"results\", \"exit\"\n"
               "(completed, error or stopped), \"exit_status\" and \"exit_text\". The README\n"
               "lists each tool's types and keys.\n"
               "Results go to standard output line by line as they come, with LF line ends and\n"
               "control characters shown as ^X (or M-^X) and invisible ones that reorder or hide\n"
               "text as <U+XXXX>; status texts, and an error text that ends the command, go to\n"
               "standard error. On a terminal, long work shows its progress there on one line\n"
               "that is erased at the end.\n"
               "SIGINT or SIGTERM stops the command and prints what came.\n") +
           QLatin1String(kExitStatusText);
}

bool CommandLine::takeOverride(LanternaApp& app, const QString& assignment)
{
    // The section ends at the first slash and the key at the first equals sign after it, so
    // "A/b=c=d" gives section "A", key "b" and value "c=d". The value may be empty, and the dot
    // option lets it hold line breaks.
    static const QRegularExpression setting(QStringLiteral("^([^/=]+)/([^=]+)=(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = setting.match(assignment);
    if (!match.hasMatch()) {
        writeStatus(err_,
                    QStringLiteral("lanterna: --set needs SECTION/KEY=VALUE, not \"%1\"").arg(assignment));
        return false;
    }
    // A misspelt key or a value out of range would be ignored silently by the reader.
    if (const auto error =
            SettingsCatalog::overrideError(match.captured(1), match.captured(2), match.captured(3))) {
        writeStatus(err_, QStringLiteral("lanterna: --set ") + *error);
        return false;
    }
    app.context().settings().setOverride(match.captured(1), match.captured(2), match.captured(3));
    return true;
}

// Reads up to the first word without a leading dash, which is the tool; what follows is left for
// the tool's own parser. For "--json ping -h" it sets `json` and leaves "ping", "-h" in `tool`.
// `args` must not include the program's name.
CommandLine::ProgramOptions CommandLine::readProgramOptions(const QStringList& args)
{
    ProgramOptions options;
    qsizetype i = 0;
    for (; i < args.size() && args.at(i).startsWith(u'-'); ++i) {
        const QString& option = args.at(i);
        if (option == QLatin1String("--json")) {
            options.json = true;
        } else if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            options.help = true;
        } else if (option == QLatin1String("--version")) {
            options.version = true;
        } else if (option == QLatin1String("--set") && i + 1 < args.size()) {
            // Takes the next word whatever it looks like, and steps over it so that the loop does
            // not read it as an option.
            options.settings << args.at(++i);
        } else {
            // "--set" gets here only as the last word, with no assignment after it.
            options.error = option == QLatin1String("--set")
                                ? QStringLiteral("--set needs SECTION/KEY=VALUE")
                                : QStringLiteral("unknown option \"%1\"").arg(option);
            return options;
        }
    }
    options.tool = args.mid(i);
    // "help ping" becomes the same as "--help ping"; "help" alone leaves `tool` empty, for which
    // run() prints the general usage.
    if (!options.tool.isEmpty() && options.tool.first() == QLatin1String("help")) {
        options.help = true;
        options.tool.removeFirst();
    }
    return options;
}

ToolCapabilities::Set CommandLine::capabilitiesFor(const QStringList& args)
{
    const ProgramOptions options = readProgramOptions(args);
    // Such a run prints a text and ends before any tool starts, so it needs no capabilities. The
    // later returns of 0 have the same reason.
    if (!options.error.isEmpty() || options.help || options.version || options.tool.isEmpty())
        return 0;
    const std::optional<ToolRegistry::Tool> tool = ToolRegistry::find(options.tool.first());
    if (!tool)
        return 0;
    const ToolDeclaration& declaration = *tool->declaration;
    const OptionParser::Result parsed = OptionParser::parse(declaration, options.tool.mid(1));
    if (parsed.help || !parsed.error.isEmpty())
        return 0;
    ToolCapabilities::Set kept = declaration.capabilities;
    // An option's extra capabilities are added only when it was given. has() also finds an option
    // that stands for a setting, because the parsed arguments record that it was there.
    for (const ToolOption& option : declaration.options) {
        if (parsed.arguments.has(option.name))
            kept |= option.capabilities;
    }
    return kept;
}

int CommandLine::run(LanternaApp& app, const QStringList& argv,
                     const std::function<std::uint32_t()>& identifySystem)
{
    // Skips the program's name, which capabilitiesFor() expects its caller to have left out
    // already.
    const ProgramOptions options = readProgramOptions(argv.mid(1));
    if (!options.error.isEmpty()) {
        // The error can repeat a word the user typed, so it goes through writeStatus(); the fixed
        // hint after it needs no such care.
        writeStatus(err_, QStringLiteral("lanterna: ") + options.error);
        err_ << "Try 'lanterna --help' for the tools and options.\n";
        return UsageError;
    }
    // Done before the version and help are looked at, so a bad --set is a usage error even next to
    // --version.
    for (const QString& assignment : options.settings) {
        if (!takeOverride(app, assignment))
            return UsageError;
    }
    if (options.version) {
        out_ << "Lanterna " << LANTERNA_VERSION << "\n";
        return Success;
    }
    if (options.tool.isEmpty()) {
        // The same usage text is an answer when asked for, on standard output with Success, and a
        // complaint when the tool is missing, on standard error with UsageError.
        if (options.help) {
            out_ << usage();
            return Success;
        }
        err_ << "lanterna: no tool given\n\n" << usage();
        return UsageError;
    }
    const QString& name = options.tool.first();
    const std::optional<ToolRegistry::Tool> tool = ToolRegistry::find(name);
    if (!tool) {
        writeStatus(err_, QStringLiteral("lanterna: unknown tool \"%1\"").arg(name));
        err_ << "\n" << usage();
        return UsageError;
    }
    const ToolDeclaration& declaration = *tool->declaration;
    OptionParser::Result parsed;
    // When help was asked for before the tool's name, the tool's words are not parsed at all, so a
    // mistake among them cannot keep the help from showing.
    parsed.help = options.help;
    if (!options.help)
        parsed = OptionParser::parse(declaration, options.tool.mid(1));
    if (parsed.help) {
        out_ << ToolUsage::help(declaration);
        return Success;
    }
    if (!parsed.error.isEmpty()) {
        writeStatus(err_, QStringLiteral("lanterna: %1: %2").arg(name, parsed.error));
        err_ << "usage: " << ToolUsage::synopsis(declaration) << "\nTry 'lanterna " << name
             << " --help' for more.\n";
        return UsageError;
    }
    // Set after the --set overrides and before startUp(), so that both kinds are in place when the
    // application starts.
    for (const OptionParser::SettingOverride& setting : parsed.overrides)
        app.context().settings().setOverride(setting.section, setting.key, setting.value);
    // When startUp() returns false no tool runs, and the program still ends with Success.
    if (!app.startUp(identifySystem))
        return Success;
    // --json counts in either place: before the tool, or among its options.
    return runTool(app, tool->tabIndex, name, parsed.arguments, options.json || parsed.json);
}

int CommandLine::runTool(LanternaApp& app, int tabIndex, const QString& tool, const ToolArguments& toolArgs,
                         bool json)
{
    // Only a person at a terminal reads a line that is rewritten in place.
    ConsoleProgress progress(err_, tool, isatty(STDERR_FILENO) == 1);
    // The progress line has no line end, so it must go before a status text, a result or a record
    // is written, or the new text would run into it.
    const auto eraseProgress = [&progress] { progress.erase(); };
    const auto showStatus = [this, &progress](const QString& text) {
        progress.erase();
        writeStatus(err_, text);
    };
    ConsoleView view(err_, progress);
    ConsoleResultsView results(out_, err_);
    results.setBeforeWrite(eraseProgress);
    // When standard output is a terminal as well, progress waits while a result line is
    // unfinished, since it would otherwise be drawn into the middle of that line.
    progress.setHeldBack([&results] { return isatty(STDOUT_FILENO) == 1 && results.midLine(); });
    JsonLinesWriter records(out_, tool);
    records.setBeforeWrite(eraseProgress);
    // With --json the records replace the text on standard output.
    results.setDiscarding(json);
    // Declared after the views and the record writer it is given, so it is destroyed before them.
    // It is also the context object of the connections below, which end with it; this matters for
    // writeReporter and stopSignals_, which outlive this call while the lambdas refer to its
    // locals.
    std::unique_ptr<PageBase> page = ToolRegistry::makePage(app.context(), tabIndex);
    page->attachView(&view);
    page->attachResultsView(&results);
    page->onResultsStreamed();
    if (json)
        page->attachResultSink(&records);
    page->setCommandLineTool(tool);
    // A file that cannot be written is told on standard error and, with
    // --json, as a record: when its writes begin to fail (also before this run
    // began, as the settings' first write at start-up) and when they work again.
    const auto showWriteNotice = [json, &records, &showStatus](const WriteReporter::Notice& notice) {
        showStatus(notice.text);
        if (json)
            records.addResult(notice.recordType(), notice.recordFields());
    };
    // Failures noted earlier are told first, and the connection then brings later ones. note()
    // emits only when a run of failures begins or ends, so nothing is told twice.
    for (const WriteReporter::Notice& notice : app.context().writeReporter.failures())
        showWriteNotice(notice);
    QObject::connect(&app.context().writeReporter, &WriteReporter::noticed, page.get(), showWriteNotice);
    // A failure here is only shown; the command is still started.
    const QString socketsFailure = app.startSockets(view);
    if (!socketsFailure.isEmpty())
        showStatus(socketsFailure);
    page->onCreate();

    QString usageError;
    int status = Success;
    bool endedQuietly = false;
    QString endText;
    int stopSignal = 0;
    // Connected after onCreate(), so a status text set while the page is being created is not
    // printed.
    QObject::connect(page.get(), &PageBase::statusTextChanged, page.get(), showStatus);
    QObject::connect(page.get(), &PageBase::commandEndedQuietly, page.get(),
                     [&showStatus, &endedQuietly, &endText](PageBase::QuietEnd why) {
                         // The flag has to be set before commandFinished() arrives, because the
                         // exit status is worked out there and `ok` alone would not show the quiet
                         // end.
                         endedQuietly = true;
                         endText = quietEndText(why);
                         showStatus(QStringLiteral("lanterna: ") + endText);
                     });
    QObject::connect(page.get(), &PageBase::commandFinished, page.get(), [&](bool ok) {
        // The page has more to do after this finish, so the loop keeps running and the status is
        // left for a later one.
        if (page->commandContinues())
            return;
        // An error text among the results makes the run a failure even when the page reports `ok`.
        status = ok && !endedQuietly && !results.errorShown() ? Success : EndedWithError;
        // exit() has no effect while no loop runs. If the command finishes inside
        // startCommandLine(), `status` is already set and the isBusy() test below skips exec(),
        // which would otherwise wait for an end that has already come.
        QCoreApplication::exit(status);
    });
    // The first signal stops the command, which then ends as it does on Stop (a
    // ping set still prints its statistics); a second one leaves at once.
    QObject::connect(&stopSignals_, &StopSignals::received, page.get(), [&](int signalNumber) {
        if (stopSignal != 0) {
            QCoreApplication::exit(status);
            return;
        }
        stopSignal = signalNumber;
        page->onReset();
    });
    results.setPiecesAreWholeLines(page->piecesAreWholeLines());
    results.startStreaming();
    // When the page refuses the arguments, the reason goes to standard error and the run ends
    // here, without a summary record even with --json.
    if (!page->startCommandLine(toolArgs, &usageError)) {
        showStatus(QStringLiteral("lanterna: ") + usageError);
        return UsageError;
    }
    // The command ends through commandFinished(), which leaves this loop. It is
    // the program's only event loop: run() is called before any other runs.
    if (page->isBusy())
        QCoreApplication::exec();
    progress.erase();
    results.finish();
    // After a second signal the loop may have been left with the command still under way, so the
    // page is told to stop here too.
    page->onReset();
    if (stopSignal != 0) {
        // Replaces whatever commandFinished() set, so a stopped run does not count as a success.
        // For SIGINT, signal 2, the status is StoppedBySignal + 2; sigabbrev_np() gives "INT"
        // without the prefix, hence the "SIG" in the text.
        status = StoppedBySignal + stopSignal;
        endText = QStringLiteral("stopped by SIG") + QString::fromLatin1(sigabbrev_np(stopSignal));
        showStatus(QStringLiteral("lanterna: ") + endText);
    }
    // Written last, when the status and the end text are final. The end text is the signal's, or
    // that of a quiet end, or empty.
    if (json) {
        const auto exit = stopSignal != 0     ? JsonLinesWriter::Exit::Stopped
                          : status == Success ? JsonLinesWriter::Exit::Completed
                                              : JsonLinesWriter::Exit::Error;
        records.writeSummary(page->resultSummary(), exit, status, endText);
    }
    return status;
}
