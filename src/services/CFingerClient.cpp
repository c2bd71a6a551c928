/*
 * Runs a finger query from the text in the host entry, on top of the session machinery of the base
 * class. checkEntry turns that text and the proxy state into a target host and a user part, and
 * buildRequest later combines the kept user part with the verbose and proxy flags into the bytes
 * to send. The proxy state is loaded in onCreate and replaced when the setup dialog is accepted.
 */
#include "services/CFingerClient.h"

#include "app/ToolArguments.h"

#include "app/AppContext.h"
#include "app/PageView.h"
#include "app/SettingsStore.h"
#include "services/FingerPageView.h"
#include "services/FingerQuery.h"
#include "services/FingerTexts.h"

const ServiceSession::TabData CFingerClient::kData{
    .tabIndex = TabCatalog::Finger,
    .port = 79,
    .settingsSection = kSection,
    .defaultHost = "root@localhost",
    .historyFile = "finger.dat",
    .description = {0, ""},
    .commandToolTip = {57351, "Initiate a Finger request to a networked computer."},
    .commandLabel = "Finger",
    .commandButtonId = 1009,
    .helpLinkId = 1285,
    .endMarker = "\r\n[End of finger server message]",
    .hostControlId = 1007,
};

CFingerClient::CFingerClient(AppContext& app, QObject* parent) : ServiceSession(app, kData, parent)
{
}

void CFingerClient::onCreate()
{
    ServiceSession::onCreate();
    // A long answer is read from its beginning: the pane does not follow its end.
    results().setFollowsEnd(false);
    useProxy_ = FingerSetup::readUseProxy(app());
    proxyHost_ = app().settings().readText(QString::fromLatin1(kSection), QString::fromLatin1(kProxyHostKey),
                                           QString());
    showProxyLabel();
    if (view())
        view()->setFocus(hostControlId());
}

void CFingerClient::onSheetCommand(SheetCommand command)
{
    // The beep does not block the command: Print is still passed on to the base class while a
    // query runs.
    if (command == SheetCommand::Print && isBusy() && view())
        view()->beep();
    ServiceSession::onSheetCommand(command);
}

bool CFingerClient::startCommandLine(const ToolArguments& args, QString*)
{
    applyTimeoutOption(args);
    setVerbose(args.has("verbose"));
    // Needs at least one positional argument, since first() must not be called on an empty list.
    // Host text and verbose flag are set before onCommand because checkEntry and buildRequest read
    // them.
    setHostText(args.positionals().first());
    onCommand();
    return true;
}

void CFingerClient::onSetup()
{
    // One dialog at a time: the open one works on setup_.
    if (isBusy() || !fingerView_ || setup_)
        return;
    takeHostEntry();
    setup_ = std::make_unique<FingerSetup>(app(), proxyHost_, view());
    fingerView_->runSetupDialog(*setup_, [this](bool accepted) {
        // Emptying the member lets onSetup open the dialog again, after a cancel too; the local
        // keeps the values alive until the callback returns.
        const std::unique_ptr<FingerSetup> setup = std::move(setup_);
        if (!accepted)
            return;
        proxyHost_ = setup->proxyHost();
        useProxy_ = setup->useProxy();
        app().settings().writeText(QString::fromLatin1(kSection), QString::fromLatin1(kProxyHostKey),
                                   proxyHost_);
        showProxyLabel();
    });
}

bool CFingerClient::checkEntry(QString* targetHost)
{
    // A stored proxy host is passed only while the proxy is switched on; otherwise nullopt keeps
    // it out of the routing.
    const FingerQuery::Route route =
        FingerQuery::route(hostText(), useProxy_ ? std::optional(proxyHost_) : std::nullopt);
    if (!route.refusal.isEmpty()) {
        rejectEntry(route.refusal);
        return false;
    }
    *targetHost = route.targetHost;
    // Set only once the route is accepted, so a refused entry leaves the previous value.
    userPart_ = route.userPart;
    return true;
}

QByteArray CFingerClient::buildRequest()
{
    setStatusText(FingerTexts::kSending);
    return FingerQuery::request(hostText(), userPart_, verbose_, useProxy_);
}

void CFingerClient::showProxyLabel()
{
    // With the proxy off, the empty string clears the label.
    if (view())
        view()->setControlText(kProxyLabelId,
                               useProxy_ ? QString::fromLatin1(FingerTexts::kProxyActive) : QString());
}
