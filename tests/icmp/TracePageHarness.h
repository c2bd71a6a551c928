#pragma once

#include "IcmpTestSupport.h"
#include "PingPageHarness.h"
#include "icmp/CTraceRoute.h"
#include "icmp/TraceRoutePageView.h"

// What the Trace Route tab asked of its widget.
struct RecordingTraceView : TraceRoutePageView {
    void setChecked(int id, bool on) override { checked[id] = on; }
    void showListView(bool list) override { listShown = list; }
    void setListFont(const QFont&) override { ++fontsSet; }
    void runSetupDialog(const TraceSetup& values,
                        std::function<void(std::optional<TraceSetup>)> done) override
    {
        dialogValues = values;
        answerDialog = std::move(done);
    }

    std::map<int, bool> checked;
    std::optional<bool> listShown;
    int fontsSet = 0;
    std::optional<TraceSetup> dialogValues;
    std::function<void(std::optional<TraceSetup>)> answerDialog;
};

// A Trace Route tab on recording views, with its own settings, data folder
// and clock (which stands still unless the test moves it, so that round trips
// are exact). Tests put settings into `settings` before calling create().
struct TracePageHarness {
    TracePageHarness()
    {
        clock.value = 1000;
        app.sheet = &sheet;
        app.resolver = loopbackResolver();
    }

    void create(int ttlOption = 0)
    {
        app.ttlOption = ttlOption;
        page = std::make_unique<CTraceRoute>(app, *pageClock);
        page->attachView(&view);
        page->attachResultsView(&pane);
        page->attachTraceView(&traceView);
        QObject::connect(page.get(), &PageBase::commandFinished, [this](bool ok) { finished.append(ok); });
        page->onCreate();
    }
    void setSetting(const QString& key, int value) { settings.writeInt("TraceSetup", key, value); }

    // Types `host` and presses Trace, without waiting.
    void start(const QString& host)
    {
        view.texts[CTraceRoute::kHostId] = host;
        page->onTrace();
    }
    // The same, run to the end of the trace.
    bool run(const QString& host, int timeoutMs = 10000)
    {
        const qsizetype before = finished.size();
        start(host);
        return waitUntil([&] { return finished.size() > before; }, timeoutMs);
    }
    QString results() const { return page->results().text(); }
    QList<QStringList> rows() const
    {
        QList<QStringList> all;
        for (int i = 0; i < page->table().rowCount(); ++i)
            all << page->table().row(i);
        return all;
    }

    SetClock clock;
    // Tests against real routers give the tab the program's clock instead.
    MillisecondClock* pageClock = &clock;
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    RecordingView view;
    RecordingResultsPaneView pane;
    RecordingTraceView traceView;
    RecordingSheet sheet;
    std::unique_ptr<CTraceRoute> page;
    QList<bool> finished;
};
