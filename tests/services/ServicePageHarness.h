#pragma once

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/LoopbackResolver.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingView.h"
#include "services/ServiceSession.h"

#include <QTemporaryDir>
#include <memory>

// A service page on recording views, with its own settings and data folder,
// that remembers how its commands ended and how its animation ran.
template <class Page> struct ServicePageHarness {
    ServicePageHarness()
    {
        app.resolver = loopbackResolver();
        page->attachView(&view);
        page->attachResultsView(&pane);
        QObject::connect(page.get(), &PageBase::commandFinished, [this](bool ok) { finished.append(ok); });
        QObject::connect(page.get(), &PageBase::commandEndedQuietly,
                         [this](PageBase::QuietEnd why) { quietEnds.append(why); });
        QObject::connect(page.get(), &ServiceSession::animationRunning,
                         [this](bool running) { animation.append(running); });
        page->onCreate();
    }

    int hostId() const { return page->tabData().hostControlId; }
    QStringList statuses() const { return view.textHistory.value(page->tabData().statusControlId); }

    // Types `host` into the entry and presses the command button.
    void command(const QString& host)
    {
        view.texts[hostId()] = host;
        page->onCommand();
    }
    // Runs a command to its end; false when it did not end in time.
    bool run(const QString& host, int timeoutMs = 5000)
    {
        const qsizetype before = finished.size();
        command(host);
        return waitUntil([&] { return finished.size() > before; }, timeoutMs);
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    RecordingView view;
    RecordingResultsPaneView pane;
    std::unique_ptr<Page> page = std::make_unique<Page>(app);
    QList<bool> finished;
    QList<PageBase::QuietEnd> quietEnds;
    QList<bool> animation;
};
