#pragma once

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

// A Trace Route tab on recording views, with its own settings and data folder.
// Tests put settings into `settings` before calling create().
struct TracePageHarness {
    TracePageHarness()
    {
        app.sheet = &sheet;
        app.resolver = loopbackResolver();
    }

    void create(int ttlOption = 0)
    {
        app.ttlOption = ttlOption;
        page = std::make_unique<CTraceRoute>(app);
        page->attachView(&view);
        page->attachResultsView(&pane);
        page->attachTraceView(&traceView);
        QObject::connect(page.get(), &PageBase::commandFinished, [this](bool ok) { finished.append(ok); });
        page->onCreate();
    }
    void setSetting(const QString& key, int value) { settings.writeInt(TraceSetup::kSection, key, value); }

    // Types `host` and presses Trace; runs the trace to its end.
    bool run(const QString& host, int timeoutMs = 15000)
    {
        const qsizetype before = finished.size();
        view.texts[CTraceRoute::kHostId] = host;
        page->onTrace();
        return waitUntil([&] { return finished.size() > before; }, timeoutMs);
    }
    QString results() const { return page->results().text(); }
    QStringList rows() const
    {
        QStringList all;
        for (int row = 0; row < page->table().rowCount(); ++row)
            all << page->table().row(row).join(" | ");
        return all;
    }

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
