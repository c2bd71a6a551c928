/*
 * Opens the start-up dialogs without blocking; when both are due, the tutorial is chained to the
 * tip's finished signal so that it follows the tip instead of covering it.
 */
#include "ui/info/StartUpDialogs.h"

#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/TipOfTheDay.h"
#include "ui/info/CTipDialog.h"
#include "ui/info/CTutorialSheet.h"

#include <QWidget>

void StartUpDialogs::show(QWidget* window, SettingsStore& settings, const QUrl& tutorialHelp,
                          const QStringList& tipsCandidates)
{
    // The first start is the one before the tutorial was ever shown.
    const bool firstStart = settings.readInt(SettingsCatalog::setting(kSection, kTutorialShownKey)) == 0;
    // Stored before anything opens, so the tutorial counts as shown even if the program ends while
    // the tip is still up.
    if (firstStart)
        settings.writeInt(QString::fromLatin1(kSection), QString::fromLatin1(kTutorialShownKey), 1);
    // Captures copies, because the lambda may run long after show() has returned.
    auto startTutorial = [window, tutorialHelp] { CTutorialSheet::start(tutorialHelp, window); };

    if (!TipOfTheDay::showAtStartUp(settings)) {
        if (firstStart)
            startTutorial();
        return;
    }
    CTipDialog* tip = CTipDialog::showTip(settings, window, tipsCandidates);
    if (firstStart)
        QObject::connect(tip, &QDialog::finished, window, startTutorial);
}
