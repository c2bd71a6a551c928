/*
 * Sets up a whole Ping tab without widgets, so that a test can press its buttons and read back
 * what it showed. create() builds the page on recording views, which store the page's requests in
 * plain fields, and attaches them before onCreate(). run() then types a host, starts a set and
 * spins the event loop until the page signals its end. Settings live in a temporary folder that
 * goes away with the harness.
 */
#pragma once

#include "app/AppContext.h"
#include "app/DesktopNotifier.h"
#include "app/SettingsStore.h"
#include "app/SheetView.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/LoopbackResolver.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingView.h"
#include "icmp/CPing.h"
#include "icmp/PingPageView.h"

#include <QFont>
#include <QTemporaryDir>
#include <map>
#include <memory>

// What the Ping tab asked of its widget.
struct RecordingPingView : PingPageView {
    void setChecked(int id, bool on) override { checked[id] = on; }
    void showView(View shown) override { view = shown; }
    void setListFont(const QFont&) override { ++fontsSet; }
    // Stores the callback instead of opening a dialog: the test gives the answer later through
    // answerDialog, which is empty until the first call here.
    void runSetupDialog(const PingSetup& values, std::function<void(std::optional<PingSetup>)> done) override
    {
        dialogValues = values;
        answerDialog = std::move(done);
    }
    bool openTextEditor(const QString& path) override
    {
        editedFiles << path;
        return editorStarts;
    }

    std::map<int, bool> checked;
    std::optional<View> view;
    int fontsSet = 0;
    std::optional<PingSetup> dialogValues;
    std::function<void(std::optional<PingSetup>)> answerDialog;
    QStringList editedFiles;
    bool editorStarts = true;
};

struct RecordingNotifier : DesktopNotifier {
    void notify(const QString& title, const QString& message) override { messages << title + ": " + message; }
    QStringList messages;
};

struct RecordingSheet : SheetView {
    void setButtonEnabled(Button button, bool on) override { enabled[button] = on; }
    void setOkVisible(bool visible) override { okVisible = visible; }
    std::map<Button, bool> enabled;
    bool okVisible = true;
};

// A Ping tab on recording views, with its own settings and data folder. Tests
// put settings into `settings` before calling create().
struct PingPageHarness {
    PingPageHarness()
    {
        app.sheet = &sheet;
        app.notifier = &notifier;
        app.resolver = loopbackResolver();
    }

    void create(int ttlOption = 0)
    {
        app.ttlOption = ttlOption;
        page = std::make_unique<CPing>(app);
        if (now)
            page->setLogTime(now);
        page->attachView(&view);
        page->attachResultsView(&pane);
        page->attachPingView(&pingView);
        QObject::connect(page.get(), &PageBase::commandFinished, [this](bool ok) { finished.append(ok); });
        page->onCreate();
    }
    void setSetting(const QString& key, int value) { settings.writeInt("PingSetup", key, value); }

    // Types `host` and presses Ping; runs the command to its end.
    bool run(const QString& host, int timeoutMs = 10000)
    {
        // True means only that a set ended in time; whether it succeeded is in the last entry of
        // finished. Counting entries lets run() be called again and again.
        const qsizetype before = finished.size();
        view.texts[CPing::kHostId] = host;
        page->onPing();
        return waitUntil([&] { return finished.size() > before; }, timeoutMs);
    }
    QString results() const { return page->results().text(); }
    // The lines of the results text, without the empty ones.
    QStringList lines() const { return results().split("\r\n", Qt::SkipEmptyParts); }

    // The order matters: settings takes its path from dir, and app takes both settings and dir.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    RecordingView view;
    RecordingResultsPaneView pane;
    RecordingPingView pingView;
    RecordingSheet sheet;
    RecordingNotifier notifier;
    // The tab's local time from its creation on, when set.
    std::function<QDateTime()> now;
    // Declared after app and the views, so it is destroyed before what it points to.
    std::unique_ptr<CPing> page;
    QList<bool> finished;
};
