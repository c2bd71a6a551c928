#pragma once

#include "app/LanternaApp.h"
#include "app/SettingsStore.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingView.h"
#include "lookup/CGetHostName.h"
#include "lookup/LookupPageView.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Answers the options dialog as the test says, when it says.
class RecordingLookupView : public LookupPageView {
public:
    void runSetupDialog(const ResolverSetup& values, const QStringList& current, const QStringList& root,
                        std::function<void(std::optional<ResolverSetup>)> done) override
    {
        shown = values;
        currentShown = current;
        rootShown = root;
        answer = std::move(done);
    }
    ResolverSetup shown;
    QStringList currentShown, rootShown;
    std::function<void(std::optional<ResolverSetup>)> answer;
};

// A Name Server Lookup page over recording views, with its own settings and
// data folder. `inWindow()` makes the page start the sockets layer and look
// up this computer's name when it is created, as the window's first tab does.
class LookupPageFixture : public ::testing::Test {
protected:
    LookupPageFixture()
    {
        page.attachView(&view);
        page.attachResultsView(&pane);
    }

    void inWindow()
    {
        app.startSockets = [this](PageView& firstTab) { return lanterna.startSockets(firstTab); };
    }
    void type(const QString& host) { view.texts[CGetHostName::HostCombo] = host; }
    bool waitIdle(int timeoutMs = 10000)
    {
        return waitUntil([this] { return !page.isBusy(); }, timeoutMs);
    }
    QString status() const { return view.texts.value(CGetHostName::Status); }
    QString lastQuery() const
    {
        return settings.readText(CGetHostName::kSettingsSection, "lastQuery", "<unset>");
    }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    LanternaApp lanterna{settings, dir.path() + "/"};
    AppContext& app = lanterna.context();
    RecordingView view;
    RecordingResultsPaneView pane;
    CGetHostName page{app};
};
