#pragma once

#include "IcmpTestSupport.h"
#include "PingPageHarness.h" // its RecordingSheet, shared by the ICMP tests
#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/LoopbackResolver.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingView.h"
#include "icmp/CZodUdorevi.h"
#include "icmp/ZodUdoreviPageView.h"

#include <QTemporaryDir>
#include <map>
#include <memory>

// What the ZodUdorevi tab asked of its widget.
struct RecordingZodUdoreviView : ZodUdoreviPageView {
    void setChecked(int id, bool on) override { checked[id] = on; }
    void runSetupDialog(const ZodUdoreviSetup& values,
                        std::function<void(std::optional<ZodUdoreviSetup>)> done) override
    {
        dialogValues = values;
        answerDialog = std::move(done);
    }

    std::map<int, bool> checked;
    std::optional<ZodUdoreviSetup> dialogValues;
    std::function<void(std::optional<ZodUdoreviSetup>)> answerDialog;
};

// The count line that ends every scan.
inline QString countLine(int responded, int pinged)
{
    return QString("\r\n%1 IP addresses responded from a total of %2 IP addresses pinged.\r\n")
        .arg(responded)
        .arg(pinged);
}

// The whole results of a scan from `start` to `end` that listed `lines`.
inline QString scanText(const QString& start, const QString& end, const QStringList& lines, int pinged)
{
    QString text = QString("[ZodUdorevi Ping Scan of %1 -> %2]\r\n\r\n").arg(start, end);
    for (const QString& line : lines)
        text += line + "\r\n";
    return text + countLine(int(lines.size()), pinged);
}

// A ZodUdorevi tab on recording views, with its own settings and data folder,
// and the loopback resolver unless a test gives another. Tests put settings
// into `settings` before calling create().
struct ZodUdoreviPageHarness {
    ZodUdoreviPageHarness()
    {
        app.sheet = &sheet;
        app.resolver = loopbackResolver();
    }

    void create(int ttlOption = 0)
    {
        app.ttlOption = ttlOption;
        page = std::make_unique<CZodUdorevi>(app);
        page->attachView(&view);
        page->attachResultsView(&pane);
        page->attachZodView(&zodView);
        QObject::connect(page.get(), &PageBase::commandFinished, [this](bool ok) { finished.append(ok); });
        page->onCreate();
    }
    void setSetting(const QString& key, int value) { settings.writeInt("ZodUdoreviSetup", key, value); }

    // Types the range and presses Start, without waiting.
    void start(const QString& first, const QString& last)
    {
        view.texts[CZodUdorevi::kStartId] = first;
        view.texts[CZodUdorevi::kEndId] = last;
        page->onStart();
    }
    // The same, run to the end of the scan.
    bool run(const QString& first, const QString& last, int timeoutMs = 20000)
    {
        const qsizetype before = finished.size();
        start(first, last);
        return waitUntil([&] { return finished.size() > before; }, timeoutMs);
    }
    bool verify(int timeoutMs = 20000)
    {
        const qsizetype before = finished.size();
        page->onVerify();
        return waitUntil([&] { return finished.size() > before; }, timeoutMs);
    }
    QString results() const { return page->results().text(); }
    QStringList statuses() const { return view.textHistory.value(CZodUdorevi::kStatusId); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    RecordingView view;
    RecordingResultsPaneView pane;
    RecordingZodUdoreviView zodView;
    RecordingSheet sheet;
    std::unique_ptr<CZodUdorevi> page;
    QList<bool> finished;
};
