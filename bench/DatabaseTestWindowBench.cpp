// Runs the whole services test (ports 1-65535, TCP and UDP) in the Database
// Tests tab's widget on the screen, over the machine's own services database,
// while a 10 ms timer ticks on the same event loop. Prints the wall time of the
// run, the number of lines and the longest gap between two ticks: the window
// stays responsive when that gap stays near the timer's period. Fails when the
// run did not end or listed nothing.
//
//   build/bin/bench_dbtest_window
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "ui/TabFactory.h"
#include "ui/wsinfo/DatabaseTestWidget.h"
#include "wsinfo/CDatabaseTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    TabFactory::Tab tab = TabFactory::makeTab<DatabaseTestWidget>(std::make_unique<CDatabaseTest>(app));
    tab.page->attachView(tab.widget.get());
    tab.widget->resize(800, 600);
    tab.widget->show();
    tab.page->onCreate();
    auto& page = static_cast<CDatabaseTest&>(*tab.page);

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });

    bool ended = false;
    QObject::connect(&page, &PageBase::commandFinished, [&] {
        ended = true;
        application.quit();
    });
    QTimer::singleShot(120000, &application, &QApplication::quit);

    QElapsedTimer wall;
    QTimer::singleShot(0, [&] {
        sinceTick.start();
        ticker.start(10);
        wall.start();
        page.analyze();
    });
    application.exec();

    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const qsizetype lines = page.results().text().count("\r\n") - 3; // less the header
    std::printf("%-34s %8.3f s   %lld lines, %d worker threads, longest event-loop gap %lld ms\n",
                "lanterna dbtest in the window", seconds, static_cast<long long>(lines),
                page.scan().workerCount(), static_cast<long long>(longestGap));
    return ended && lines > 0 ? 0 : 1;
}
