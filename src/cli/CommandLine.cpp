#include "cli/CommandLine.h"

#include "app/LanternaApp.h"
#include "app/PageBase.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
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

namespace {
QString quietEndText(PageBase::QuietEnd why)
{
    switch (why) {
    case PageBase::QuietEnd::NoAddress:
        return QStringLiteral("the host's address is 0.0.0.0, so there is nothing to reach");
    case PageBase::QuietEnd::ReceiveTimedOut:
        return QStringLiteral("timed out waiting for more data from the server");
    case PageBase::QuietEnd::NoReplyInTime:
        return QStringLiteral("no reply came from the server within the time limit (see --timeout)");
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
               "control characters shown as ^X (or M-^X); status texts go to standard error.\n"
               "SIGINT or SIGTERM stops the command and prints what came.\n"
               "Exit status: 0 the command ran to its end, 1 it ended with an error, 2 usage error,\n"
               "130 stopped by SIGINT, 143 stopped by SIGTERM.\n");
}

bool CommandLine::takeOverride(LanternaApp& app, QStringList& args)
{
    static const QRegularExpression setting(QStringLiteral("^([^/=]+)/([^=]+)=(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    if (args.isEmpty()) {
        err_ << "lanterna: --set needs SECTION/KEY=VALUE\n";
        return false;
    }
    const QString assignment = args.takeFirst();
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

int CommandLine::run(LanternaApp& app, const QStringList& argv,
                     const std::function<std::uint32_t()>& identifySystem)
{
    QStringList args = argv.mid(1);
    bool json = false;
    bool help = false;
    // The program's own options come before the tool's name.
    while (!args.isEmpty() && args.first().startsWith(u'-')) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--json")) {
            json = true;
        } else if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            help = true;
        } else if (option == QLatin1String("--version")) {
            out_ << "Lanterna " << LANTERNA_VERSION << "\n";
            return Success;
        } else if (option == QLatin1String("--set")) {
            if (!takeOverride(app, args))
                return UsageError;
        } else {
            writeStatus(err_, QStringLiteral("lanterna: unknown option \"%1\"").arg(option));
            err_ << "Try 'lanterna --help' for the tools and options.\n";
            return UsageError;
        }
    }
    if (!args.isEmpty() && args.first() == QLatin1String("help")) {
        help = true;
        args.removeFirst();
    }
    if (args.isEmpty()) {
        if (help) {
            out_ << usage();
            return Success;
        }
        err_ << "lanterna: no tool given\n\n" << usage();
        return UsageError;
    }
    const std::optional<ToolRegistry::Tool> tool = ToolRegistry::find(args.first());
    if (!tool) {
        writeStatus(err_, QStringLiteral("lanterna: unknown tool \"%1\"").arg(args.first()));
        err_ << "\n" << usage();
        return UsageError;
    }
    const ToolDeclaration& declaration = *tool->declaration;
    OptionParser::Result parsed;
    parsed.help = help;
    if (!help)
        parsed = OptionParser::parse(declaration, args.mid(1));
    if (parsed.help) {
        out_ << ToolUsage::help(declaration);
        return Success;
    }
    if (!parsed.error.isEmpty()) {
        writeStatus(err_,
                    QStringLiteral("lanterna: %1: %2").arg(QLatin1String(declaration.name), parsed.error));
        err_ << "usage: " << ToolUsage::synopsis(declaration) << "\nTry 'lanterna " << declaration.name
             << " --help' for more.\n";
        return UsageError;
    }
    for (const OptionParser::SettingOverride& setting : parsed.overrides)
        app.context().settings().setOverride(setting.section, setting.key, setting.value);
    if (!app.startUp(identifySystem))
        return Success;
    return runTool(app, tool->tabIndex, args.first(), parsed.arguments, json || parsed.json);
}

int CommandLine::runTool(LanternaApp& app, int tabIndex, const QString& tool, const ToolArguments& toolArgs,
                         bool json)
{
    ConsoleView view(err_);
    ConsoleResultsView results(out_);
    JsonLinesWriter records(out_, tool);
    // With --json the records replace the text on standard output.
    results.setDiscarding(json);
    std::unique_ptr<PageBase> page = ToolRegistry::makePage(app.context(), tabIndex);
    page->attachView(&view);
    page->attachResultsView(&results);
    if (json)
        page->attachResultSink(&records);
    page->setCommandLineTool(tool);
    const QString socketsFailure = app.startSockets(view);
    if (!socketsFailure.isEmpty())
        writeStatus(err_, socketsFailure);
    page->onCreate();

    QString usageError;
    int status = Success;
    bool endedQuietly = false;
    QString endText;
    int stopSignal = 0;
    QObject::connect(page.get(), &PageBase::statusTextChanged, page.get(),
                     [this](const QString& text) { writeStatus(err_, text); });
    QObject::connect(page.get(), &PageBase::commandEndedQuietly, page.get(),
                     [this, &endedQuietly, &endText](PageBase::QuietEnd why) {
                         endedQuietly = true;
                         endText = quietEndText(why);
                         writeStatus(err_, QStringLiteral("lanterna: ") + endText);
                     });
    QObject::connect(page.get(), &PageBase::commandFinished, page.get(), [&](bool ok) {
        if (page->commandContinues())
            return;
        status = ok && !endedQuietly ? Success : EndedWithError;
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
    if (!page->startCommandLine(toolArgs, &usageError)) {
        writeStatus(err_, QStringLiteral("lanterna: ") + usageError);
        return UsageError;
    }
    // The command ends through commandFinished(), which leaves this loop. It is
    // the program's only event loop: run() is called before any other runs.
    if (page->isBusy())
        QCoreApplication::exec();
    results.finish();
    page->onReset();
    if (stopSignal != 0) {
        status = StoppedBySignal + stopSignal;
        endText = QStringLiteral("stopped by SIG") + QString::fromLatin1(sigabbrev_np(stopSignal));
        writeStatus(err_, QStringLiteral("lanterna: ") + endText);
    }
    if (json) {
        const auto exit = stopSignal != 0     ? JsonLinesWriter::Exit::Stopped
                          : status == Success ? JsonLinesWriter::Exit::Completed
                                              : JsonLinesWriter::Exit::Error;
        records.writeSummary(page->resultSummary(), exit, status, endText);
    }
    return status;
}
