/*
 * Fills the shared context at start-up, starts the sockets layer and releases it at exit.
 * startUp() copies preferences into the context and reports whether to go on. startSockets()
 * records its outcome twice: in the context, as whether sockets can be used, and in a private flag
 * that tells shutDown() whether a cleanup is due.
 */
#include "app/LanternaApp.h"

#include "app/PageView.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"

const char* const LanternaApp::kSocketsNotFoundText = "Windows Sockets DLL not found.";
const char* const LanternaApp::kSocketsTooOldText = "Windows Sockets DLL version 1.1 or newer not found.";

namespace {
const QString kPreferences = QStringLiteral("Preferences");

int preference(const SettingsStore& settings, const char* key)
{
    return settings.readInt(SettingsCatalog::setting("Preferences", key));
}
} // namespace

LanternaApp::LanternaApp(SettingsStore& settings, const QString& dataFolder) : context_(settings, dataFolder) {}

bool LanternaApp::startUp(const std::function<std::uint32_t()>& identifySystem)
{
    SettingsStore& settings = context_.settings();
    context_.historyEnabled = preference(settings, "SavePreviousEntries") != 0;
    // An unknown option reads as automatic detection, for the echo path and the TTL alike.
    context_.ttlOption = preference(settings, "TTLOption");
    context_.minimizeToTray = preference(settings, "MinimizeToTray") != 0;
    // Written before the system is identified, so the folder is recorded even when start-up then
    // ends.
    settings.writeText(kPreferences, QStringLiteral("path"), context_.dataFolder());
    context_.osCode = identifySystem();
    return context_.osCode != 0;
}

QString LanternaApp::startSockets(PageView& firstTab)
{
    SocketsStartupData data;
    const int error = sockets_.startup(SocketsLayer::kVersion11, data);
    QString failure;
    if (error != 0)
        failure = QString::fromLatin1(kSocketsNotFoundText);
    else if (data.version != SocketsLayer::kVersion11)
        failure = QString::fromLatin1(kSocketsTooOldText);
    // Follows the call's result, not the version: a layer that started with another version is
    // marked unavailable in the context yet still needs its cleanup.
    socketsStarted_ = error == 0;
    context_.socketsData = data;
    context_.socketsAvailable = failure.isEmpty();
    if (!failure.isEmpty()) {
        firstTab.beep();
        firstTab.messageBox(failure, QString::fromUtf8(TabCatalog::tab(0).caption), PageView::Icon::Stop);
    }
    return failure;
}

void LanternaApp::shutDown()
{
    context_.findText.clear();
    context_.autoPasteHost.clear();
    context_.sheet = nullptr;
    if (socketsStarted_)
        sockets_.cleanup();
    // Cleared so that a second call does not clean up again.
    socketsStarted_ = false;
    context_.socketsAvailable = false;
}
