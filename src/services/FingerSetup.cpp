/*
 * Holds the dialog's values and, on OK, makes every check before it changes a member, the history
 * or the settings, so a refused entry leaves all of them as they were.
 */
#include "services/FingerSetup.h"

#include "app/AppContext.h"
#include "app/EntryCheck.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/ToolPage.h"
#include "services/FingerTexts.h"

FingerSetup::FingerSetup(AppContext& app, const QString& proxyHost, PageView* view)
    : app_(app), useProxy_(readUseProxy(app)), proxyHost_(proxyHost),
      history_(app.dataFilePath(QString::fromLatin1(kHistoryFile)), &app.writeReporter)
{
    history_.load(view, QString::fromLatin1(FingerTexts::kSetupCaption));
}

bool FingerSetup::readUseProxy(const AppContext& app)
{
    // Any nonzero stored number counts as on; accept() itself writes only 1 or 0.
    return app.settings().readInt(SettingsCatalog::setting(kSection, kUseProxyKey)) != 0;
}

QString FingerSetup::accept(const QString& proxyEntry, bool useProxy)
{
    // The proxy host is sent as part of no request, but a line break in it
    // would still split its history entry.
    if (const QString refusal = EntryCheck::refusal(proxyEntry, ToolPage::kMaxHostLength); !refusal.isEmpty())
        return refusal;
    QString proxyHost = proxyEntry;
    // With the proxy off, the entry may be empty and is kept as typed, without trimming or a
    // history entry.
    if (useProxy) {
        proxyHost = proxyHost.trimmed();
        if (proxyHost.isEmpty())
            return FingerTexts::kProxyMissing.toString();
        history_.add(proxyHost, app_.historyEnabled);
    }
    useProxy_ = useProxy;
    proxyHost_ = proxyHost;
    // Only the check box goes to the settings; the host name is kept in proxyHost_.
    app_.settings().writeInt(QString::fromLatin1(kSection), QString::fromLatin1(kUseProxyKey),
                             useProxy ? 1 : 0);
    return {};
}
