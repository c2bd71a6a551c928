// Lanterna: the window, or with arguments the command-line front end.
#include "app/DataFolder.h"
#include "app/HelpSite.h"
#include "app/TipOfTheDay.h"
#include "app/LanternaApp.h"
#include "app/SecureEnvironment.h"
#include "app/SettingsStore.h"
#include "app/ToolCapabilities.h"
#include "cli/CommandLine.h"
#include "cli/StopSignals.h"
#include "support/DescriptorLimit.h"
#include "support/SupportLibrary.h"
#include "ui/CMainSheet.h"
#include "ui/TabFactory.h"
#include "ui/info/CTutorialSheet.h"
#include "ui/info/StartUpDialogs.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {
bool hasDisplay()
{
    // One non-empty variable is enough, and an empty one counts as unset. QT_QPA_PLATFORM is
    // accepted because it can select a platform such as "offscreen" that needs no display.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int runWindow(int argc, char** argv)
{
    QTextStream err(stderr);
    // This must come before QApplication, which aborts the process when it can load no platform
    // plugin; here the user gets a message and an exit status instead.
    if (!hasDisplay()) {
        err << "lanterna: no display found (DISPLAY and WAYLAND_DISPLAY are not set), so the window cannot "
               "open.\nThe command-line front end works without one:\n\n"
            << CommandLine::usage();
        return CommandLine::UsageError;
    }
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lanterna"));
    // The event loop ends through CMainSheet::closed, connected below, and not when the last
    // visible window goes.
    QApplication::setQuitOnLastWindowClosed(false);

    SettingsStore settings(SettingsStore::defaultFilePath());
    LanternaApp app(settings, DataFolder::defaultPath());
    // A start that is turned down ends the program with status 0, before any window is made.
    if (!app.startUp(IDOperatingSystem))
        return 0;

    // The first tab starts the sockets layer while the window opens.
    app.context().startSockets = [&app](PageView& firstTab) { return app.startSockets(firstTab); };
    // Declared outside the block so that it outlives the window. Leaving the block destroys the
    // sheet and then the tabs it was built with, both before shutDown() runs.
    int status = 0;
    {
        TabFactory tabs(app.context());
        CMainSheet sheet(app.context(), tabs);
        QObject::connect(&sheet, &CMainSheet::closed, &qapp, &QCoreApplication::quit);
        const QUrl tutorialHelp = HelpSite::pageUrl(settings, QStringLiteral("tutorial"));
        // With the sheet as context object the connection ends when the sheet does, so the
        // captured reference cannot dangle. The URL is captured by value.
        QObject::connect(&sheet, &CMainSheet::tutorialRequested, &sheet,
                         [&sheet, tutorialHelp] { CTutorialSheet::start(tutorialHelp, &sheet); });
        sheet.show();
        StartUpDialogs::show(&sheet, settings, tutorialHelp, TipOfTheDay::defaultCandidates());
        status = QApplication::exec();
    }
    app.shutDown();
    return status;
}

int runCommandLine(int argc, char** argv)
{
    // Before Qt and before any thread: every thread starts with what this one keeps.
    QStringList args;
    // Decoded by hand because no QCoreApplication exists yet. The program name is left out here,
    // while run() below gets it as the first of arguments().
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // A result other than 0 is an errno value and ends the run before Qt starts.
    if (const int error = ToolCapabilities::keepOnly(CommandLine::capabilitiesFor(args))) {
        std::fprintf(stderr, "lanterna: cannot give up the capabilities this tool does not need: %s\n",
                     std::strerror(error));
        return CommandLine::EndedWithError;
    }
    QCoreApplication qapp(argc, argv);
    // Before anything can start a thread (the name lookups run on their own).
    StopSignals stopSignals;
    QTextStream out(stdout);
    QTextStream err(stderr);
    SettingsStore settings(SettingsStore::defaultFilePath());
    LanternaApp app(settings, DataFolder::defaultPath());
    // Failing to drop a capability here is only reported and the command goes on, unlike the
    // failure above. The stream is declared before the app and so outlives this callback.
    app.context().releaseCapability = [&err](ToolCapabilities::Capability capability) {
        if (const int error = ToolCapabilities::drop(capability))
            err << "lanterna: cannot give up a capability: " << std::strerror(error) << Qt::endl;
    };
    CommandLine cli(out, err, stopSignals);
    const int status = cli.run(app, QCoreApplication::arguments(), IDOperatingSystem);
    app.shutDown();
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    // Before anything reads the environment.
    SecureEnvironment::scrub();
    DescriptorLimit::raiseToHardLimit();
    // An argument of any kind, even an empty string, selects the command line.
    return argc <= 1 ? runWindow(argc, argv) : runCommandLine(argc, argv);
}
