#pragma once

#include <QStringList>
#include <QUrl>

class QWidget;
class SettingsStore;

// What the window shows over itself as it opens: the Tip of the Day unless the
// user switched it off, then, on the very first start, the tutorial.
class StartUpDialogs {
public:
    static constexpr const char* kSection = "Settings";
    static constexpr const char* kTutorialShownKey = "TutorialShown";

    // None of the dialogs waits: each is open when this returns, or follows the one before.
    static void show(QWidget* window, SettingsStore& settings, const QUrl& tutorialHelp,
                     const QStringList& tipsCandidates);
};
