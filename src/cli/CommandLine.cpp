#include "cli/CommandLine.h"

#include "app/LanternaApp.h"
#include "app/PageBase.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"
#include "cli/ConsoleView.h"
#include "cli/PageFactory.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
QString toolList()
{
    QStringList tools;
    for (const TabInfo& tab : TabCatalog::tabs()) {
        if (*tab.cliTool)
            tools << QString::fromLatin1(tab.cliTool);
    }
    return tools.join(QLatin1String(", "));
}

// The results text as a terminal shows it: LF line ends, and a final one.
QString terminalText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text;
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
               "--set overrides a setting for this run only; it is not written.\n"
               "Exit status: 0 the command ran to its end, 1 it ended with an error, 2 usage error.\n"
               "Tools: %1\n")
        .arg(toolList());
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
        if (const auto error = SettingsCatalog::overrideError(match.captured(1), match.captured(2),
                                                             match.captured(3))) {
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
    if (args.size() == 1 && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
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
    return runTool(app, tabIndex, args.mid(1));
}

int CommandLine::runTool(LanternaApp& app, int tabIndex, const QStringList& toolArgs)
{
    ConsoleView view(err_);
    std::unique_ptr<PageBase> page = PageFactory::create(app.context(), tabIndex);
    page->attachView(&view);
    const QString socketsFailure = app.startSockets(view);
    if (!socketsFailure.isEmpty())
        err_ << socketsFailure << Qt::endl;
    page->onCreate();

    QString usageError;
    int status = Success;
    QObject::connect(page.get(), &PageBase::statusTextChanged, page.get(),
                     [this](const QString& text) { err_ << text << Qt::endl; });
    QObject::connect(page.get(), &PageBase::commandFinished, page.get(), [&status](bool ok) {
        status = ok ? Success : EndedWithError;
        QCoreApplication::exit(status);
    });
    if (!page->startCommandLine(toolArgs, &usageError)) {
        err_ << "lanterna: " << usageError << Qt::endl;
        return UsageError;
    }
    // The command ends through commandFinished(), which leaves this loop. It is
    // the program's only event loop: run() is called before any other runs.
    if (page->isBusy())
        QCoreApplication::exec();
    out_ << terminalText(page->resultsText());
    out_.flush();
    page->onReset();
    return status;
}
