#include "cli/CommandLine.h"

#include "app/LanternaApp.h"
#include "app/PageBase.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"
#include "app/WriteReporter.h"
#include "cli/ConsoleResultsView.h"
#include "cli/ConsoleView.h"
#include "cli/JsonLinesWriter.h"
#include "cli/PageFactory.h"
#include "cli/StopSignals.h"
#include "cli/VisibleControls.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstring>

namespace {
QString toolList()
{
    QStringList tools;
    for (int i = 0; i < TabCatalog::Count; ++i)
        tools << TabCatalog::tools(i);
    return tools.join(QLatin1String(", "));
}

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
    return QStringLiteral(
               "Usage: lanterna                      open the window\n"
               "       lanterna [--set SECTION/KEY=VALUE ...] TOOL [ARGS]\n"
               "                                     run one tab's command and print its results\n"
               "       lanterna --help | --version\n"
               "\n"
               "Tools: %1\n"
               "Tools with options of their own:\n"
               "       lanterna ping [--autoping] [HOST]\n"
               "                                     a ping set; --autoping then runs a set every\n"
               "                                     AutoPing interval, logging each, until stopped\n"
               "       lanterna finger [--verbose] [--timeout SECONDS] QUERY\n"
               "                                     asks about user@host, everybody at @host, or\n"
               "                                     user@host1 through host2 for user@host1@host2;\n"
               "                                     the answer must begin within SECONDS (30)\n"
               "       lanterna whois [--server HOST] [--enum] [--timeout SECONDS] QUERY\n"
               "                                     asks HOST or the whois server of the settings,\n"
               "                                     following referrals; --enum asks for the server\n"
               "                                     list; the answer must begin within SECONDS (30)\n"
               "       lanterna geturl [--headers] [--timeout SECONDS] [--output FILE] URL\n"
               "                                     fetches an http:// or https:// page and prints\n"
               "                                     its text (with headers and tags: --headers), or\n"
               "                                     saves the body as received into FILE\n"
               "       lanterna scan [--add-to-hosts] [--no-ignore-gateway] START END\n"
               "                                     ping every address of a range; --verify instead\n"
               "                                     pings every address of the hosts file\n"
               "       lanterna echo [--udp] [--timeout SECONDS] HOST TEXT\n"
               "                                     sends TEXT and a line end to HOST's echo service\n"
               "                                     and prints what comes back; the echo must begin\n"
               "                                     within SECONDS (30)\n"
               "       lanterna chargen [--udp] [--seconds N] HOST\n"
               "                                     reads HOST's character generator for N seconds\n"
               "                                     (5): the first characters, then the rate each second\n"
               "       lanterna timesync [--type tcp|udp|sntp] [--set-clock] [--timeout SECONDS] HOST\n"
               "                                     the time server's clock and the difference (RFC 868\n"
               "                                     over TCP unless --type); --set-clock also sets this\n"
               "                                     computer's clock (needs root) from a reply that\n"
               "                                     passes the checks; the reply must come within\n"
               "                                     SECONDS (5)\n"
               "       lanterna identd [--port N]     run the IDENT server (port 113, or N) until stopped,\n"
               "                                     printing each line of its log\n"
               "       lanterna dns [--type A|ANY|HINFO|MX|NS|SOA] [--server S] [--timeout N] [--retries N]\n"
               "                    [--tcp] [--norecurse] [--nosearch] [--verbose] NAME...\n"
               "                                     asks a name server, each NAME in turn\n"
               "       lanterna listdomain [--server S] DOMAIN\n"
               "                                     lists a zone by transfer\n"
               "\n"
               "--set overrides a setting for this run only; it is not written.\n"
               "--json, among any tool's arguments, prints JSON Lines instead of the results\n"
               "text: one object per result as it comes, then one \"summary\" object. Every\n"
               "object has \"tool\", \"type\" and \"time\" (UTC, ISO 8601); durations carry\n"
               "their unit in the key (\"rtt_us\", \"rtt_ms\"), addresses are strings, errors\n"
               "and status codes come as \"error_code\"/\"error_text\" and\n"
               "\"status_code\"/\"status_text\". The summary adds \"results\", \"exit\"\n"
               "(completed, error or stopped), \"exit_status\" and \"exit_text\". The README\n"
               "lists each tool's types and keys.\n"
               "Results go to standard output line by line as they come, with LF line ends and\n"
               "control characters shown as ^X (or M-^X) and invisible ones that reorder or hide\n"
               "text as <U+XXXX>; status texts, and an error text that ends the command, go to\n"
               "standard error.\n"
               "SIGINT or SIGTERM stops the command and prints what came.\n")
               .arg(toolList()) +
           QLatin1String(kExitStatusText);
}

bool CommandLine::takeOverrides(LanternaApp& app, QStringList& args)
{
    static const QRegularExpression setting(QStringLiteral("^([^/=]+)/([^=]+)=(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    while (!args.isEmpty() && args.first() == QLatin1String("--set")) {
        if (args.size() < 2) {
            err_ << "lanterna: --set needs SECTION/KEY=VALUE\n";
            return false;
        }
        const QRegularExpressionMatch match = setting.match(args.at(1));
        if (!match.hasMatch()) {
            err_ << "lanterna: --set needs SECTION/KEY=VALUE, not \"" << args.at(1) << "\"\n";
            return false;
        }
        // A misspelt key or a value out of range would be ignored silently by the reader.
        if (const auto error =
                SettingsCatalog::overrideError(match.captured(1), match.captured(2), match.captured(3))) {
            err_ << "lanterna: --set " << *error << "\n";
            return false;
        }
        app.context().settings().setOverride(match.captured(1), match.captured(2), match.captured(3));
        args.remove(0, 2);
    }
    return true;
}

int CommandLine::run(LanternaApp& app, const QStringList& argv,
                     const std::function<std::uint32_t()>& identifySystem)
{
    QStringList args = argv.mid(1);
    if (args.size() == 1 &&
        (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        out_ << usage();
        return Success;
    }
    if (args.size() == 1 && args.first() == QLatin1String("--version")) {
        out_ << "Lanterna " << LANTERNA_VERSION << "\n";
        return Success;
    }
    if (!takeOverrides(app, args))
        return UsageError;
    if (!app.startUp(identifySystem))
        return Success;
    if (args.isEmpty()) {
        err_ << "lanterna: no tool given\n\n" << usage();
        return UsageError;
    }
    const int tabIndex = TabCatalog::indexOfTool(args.first());
    if (tabIndex < 0) {
        err_ << "lanterna: unknown tool \"" << args.first() << "\"\n\n" << usage();
        return UsageError;
    }
    QStringList toolArgs = args.mid(1);
    const bool json = toolArgs.removeAll(QStringLiteral("--json")) > 0;
    return runTool(app, tabIndex, args.first(), toolArgs, json);
}

int CommandLine::runTool(LanternaApp& app, int tabIndex, const QString& tool, const QStringList& toolArgs,
                         bool json)
{
    ConsoleView view(err_);
    ConsoleResultsView results(out_, err_);
    JsonLinesWriter records(out_, tool);
    // With --json the records replace the text on standard output.
    results.setDiscarding(json);
    std::unique_ptr<PageBase> page = PageFactory::create(app.context(), tabIndex);
    page->attachView(&view);
    page->attachResultsView(&results);
    page->onResultsStreamed();
    if (json)
        page->attachResultSink(&records);
    page->setCommandLineTool(tool);
    // A file that cannot be written is told on standard error and, with
    // --json, as a record: when its writes begin to fail (also before this run
    // began, as the settings' first write at start-up) and when they work again.
    const auto showWriteNotice = [this, json, &records](const WriteReporter::Notice& notice) {
        writeStatus(err_, notice.text);
        if (json)
            records.addResult(notice.recordType(), notice.recordFields());
    };
    for (const WriteReporter::Notice& notice : app.context().writeReporter.failures())
        showWriteNotice(notice);
    QObject::connect(&app.context().writeReporter, &WriteReporter::noticed, page.get(), showWriteNotice);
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
        status = ok && !endedQuietly && !results.errorShown() ? Success : EndedWithError;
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
