// Runs the same fast Ping set to 127.0.0.1 three times in one process: headless
// with the console view, as `lanterna ping` does, then in the Ping tab's widget
// on the screen in list view and in classic view. Prints the processor and wall
// time of each set and their ratios to the headless one: the window may add the
// cost of showing the results, but not a repaint per row. Fails when a set did
// not end with a row per request.
//
// Run it where loopback is the only way out, as root or with the echo service
// admitted by net.ipv4.ping_group_range:
//
//   unshare -n sh -c 'ip link set lo up; build/bin/bench_ping_window [COUNT]'
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "app/ToolArguments.h"
#include "cli/ConsoleProgress.h"
#include "cli/ConsoleView.h"
#include "icmp/CPing.h"
#include "ui/TabFactory.h"
#include "ui/icmp/PingTabWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Measure {
    const char* name;
    double processor = 0;
    double wall = 0;
    int rows = 0;
};

// One Ping tab with settings of its own: the page, and its widget when `window`.
struct PingRun {
    PingRun(int count, bool window, CPing::ViewType viewType)
    {
        settings.writeInt("PingSetup", "Frequency", 1);
        settings.writeInt("PingSetup", "NumberOfPackets", count);
        settings.writeInt("PingSetup", "ResolveIPtoName", 0);
        settings.writeInt("PingSetup", "ViewType", int(viewType));
        if (window) {
            tab = TabFactory::makeTab<PingTabWidget>(std::make_unique<CPing>(app));
            tab.page->attachView(tab.widget.get());
            tab.widget->resize(800, 600);
            tab.widget->show();
        } else {
            tab.page = std::make_unique<CPing>(app);
            tab.page->attachView(&console);
        }
        tab.page->onCreate();
    }
    CPing& page() const { return static_cast<CPing&>(*tab.page); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    QString errorText;
    QTextStream errors{&errorText};
    // Never a terminal: the benchmark's own output stays as it is.
    ConsoleProgress progress{errors, QStringLiteral("ping"), false};
    ConsoleView console{errors, progress};
    TabFactory::Tab tab;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (count < 1 || count > 9999) {
        std::fprintf(stderr, "usage: bench_ping_window [COUNT 1..9999]\n");
        return 2;
    }

    struct Step {
        Measure measure;
        bool window;
        CPing::ViewType viewType;
    };
    std::vector<Step> steps{{{"command line"}, false, CPing::ViewType::List},
                            {{"window, list view"}, true, CPing::ViewType::List},
                            {{"window, classic view"}, true, CPing::ViewType::Classic}};

    // The sets run one after the other in the one event loop; each starts once
    // the one before has finished.
    std::unique_ptr<PingRun> run;
    std::size_t next = 0;
    double startProcessor = 0;
    QElapsedTimer wall;
    std::function<void()> startNext = [&] {
        if (next == steps.size()) {
            QCoreApplication::quit();
            return;
        }
        Step& step = steps[next];
        run = std::make_unique<PingRun>(count, step.window, step.viewType);
        QObject::connect(run->tab.page.get(), &PageBase::commandFinished, run->tab.page.get(), [&] {
            steps[next].measure.processor = processorSeconds() - startProcessor;
            steps[next].measure.wall = double(wall.nsecsElapsed()) / 1e9;
            steps[next].measure.rows = run->page().table().rowCount();
            ++next;
            QTimer::singleShot(0, startNext);
        });
        startProcessor = processorSeconds();
        wall.start();
        run->page().startCommandLine(ToolArguments({QStringLiteral("127.0.0.1")}), nullptr);
    };
    QTimer::singleShot(0, startNext);
    QApplication::exec();
    run.reset();

    std::printf("%d echo requests to 127.0.0.1, \"Frequency\" 1\n", count);
    const Measure& headless = steps.front().measure;
    const auto ratio = [](double value, double base) { return base > 0 ? value / base : 0.0; };
    bool complete = true;
    for (const Step& step : steps) {
        const Measure& m = step.measure;
        std::printf("%-22s processor %7.3f s (x %5.2f)  wall %7.3f s (x %5.2f)  rows %d\n", m.name,
                    m.processor, ratio(m.processor, headless.processor), m.wall, ratio(m.wall, headless.wall),
                    m.rows);
        complete = complete && m.rows == count;
    }
    return complete ? 0 : 1;
}
