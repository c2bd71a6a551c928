/*
 * Works the IDENT server in two ways. From the tab it switches the program's shared server on and
 * off and edits its configuration; from the command line it creates a server of its own and passes
 * each log line on as a result. The tab's paths meet in server(), which picks the one to act on.
 * Configuration reaches a server only through the settings store: applyConfig() writes it there
 * and the server reads it at each request, so a change needs no restart. isBusy(), resultSummary()
 * and onReset() concern only the command line's server and have nothing to act on before
 * startCommandLine().
 */
#include "identd/CServers.h"

#include "app/ToolArguments.h"

#include "app/AppContext.h"
#include "app/HelpSite.h"
#include "app/PageView.h"
#include "app/ResultFields.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/SheetView.h"
#include "identd/IdentServer.h"
#include "identd/IdentTabView.h"
#include "identd/IdentTexts.h"
#include "support/FileWriter.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString text(const char* source)
{
    return QString::fromLatin1(source);
}

QString section()
{
    return text(IdentServer::kSection);
}

// Builds the structured form of one log line. An event of kind Error carries only its code and
// text, so it returns before the request fields, which would hold mere defaults.
QJsonObject logFields(const QString& line, const IdentLogEvent& event)
{
    QJsonObject fields{{QStringLiteral("text"), line.trimmed()}};
    if (event.kind == IdentLogEvent::Kind::Error) {
        fields.insert(QStringLiteral("event"), QStringLiteral("error"));
        ResultFields::addError(fields, event.errorCode, event.errorText);
        return fields;
    }
    fields.insert(QStringLiteral("event"), QStringLiteral("request"));
    // The key is present for every request, with null for an unknown address, so readers need not
    // test for it.
    fields.insert(QStringLiteral("peer_address"),
                  event.peerAddress ? QJsonValue(ResultFields::ipv4(*event.peerAddress)) : QJsonValue());
    fields.insert(QStringLiteral("peer_port"), event.peerPort);
    fields.insert(QStringLiteral("well_formed"), event.wellFormed);
    fields.insert(QStringLiteral("request"), event.request);
    // A malformed request leaves both ports at 0, which could be taken for real values; they are
    // left out instead.
    if (event.wellFormed) {
        fields.insert(QStringLiteral("server_port"), event.serverPort);
        fields.insert(QStringLiteral("client_port"), event.clientPort);
    }
    fields.insert(QStringLiteral("reply"), QString::fromLatin1(event.reply));
    return fields;
}

} // namespace

CServers::CServers(AppContext& app, QObject* parent)
    : PageBase(app, TabCatalog::IdentServer, parent),
      userNames_(app.dataFilePath(text(kHistoryFile)), &app.writeReporter), log_(app)
{
}

// Defined here because the header only forward-declares IdentServer, and the unique_ptr needs the
// complete type to delete it.
CServers::~CServers() = default;

IdentServer* CServers::server() const
{
    // The command line's own server comes first. The result can be null when the program has no
    // shared server, so callers test it.
    return ownServer_ ? ownServer_.get() : app().identServer;
}

QString CServers::logFilePath() const
{
    return app().dataFilePath(text(IdentServer::kLogFile));
}

QUrl CServers::helpUrl() const
{
    return HelpSite::pageUrl(app().settings(), QString::fromLatin1(tab().helpPage));
}

void CServers::onCreate()
{
    // Shows the stored wish; showServerState() replaces it with whether the server really runs.
    if (identView_)
        identView_->setChecked(EnableIdent, app().settings().readInt(SettingsCatalog::setting(
                                                IdentServer::kSection, "EnableIdent")) != 0);
}

void CServers::onActivate()
{
    showServerState();
    if (app().sheet) {
        app().sheet->setResultsButtonsEnabled(false);
        app().sheet->setOkVisible(false);
    }
}

void CServers::showServerState()
{
    const IdentServer* running = server();
    if (identView_)
        identView_->setChecked(EnableIdent, running && running->isRunning());
    // The text is empty while the server runs and also after stop(), which clears the reason, so
    // an old failure line disappears.
    if (view())
        view()->setControlText(StartFailure,
                               running && !running->isRunning() ? running->startFailure() : QString());
}

void CServers::onEnableClicked(bool checked)
{
    // Must come before start(), which reads this setting itself and returns without listening
    // while it is still 0.
    app().settings().writeInt(section(), QStringLiteral("EnableIdent"), checked ? 1 : 0);
    if (IdentServer* running = server()) {
        if (checked)
            running->start();
        else
            running->stop();
    }
    // A server that could not start shows so at once, with the reason.
    showServerState();
}

IdentConfig CServers::config() const
{
    const SettingsStore& settings = app().settings();
    IdentConfig values;
    // The struct's own default is the fallback, so "user" is returned when no name is stored.
    values.userName = settings.readText(section(), QStringLiteral("IDENTUserName"), values.userName);
    values.logging =
        settings.readInt(SettingsCatalog::setting(IdentServer::kSection, "EnableIdentLogging")) != 0;
    values.responseType =
        settings.readInt(SettingsCatalog::setting(IdentServer::kSection, "IdentResponseType"));
    return values;
}

void CServers::onConfigure()
{
    if (!identView_)
        return;
    // Read afresh at each opening: another instance may have added names.
    userNames_ = HostHistory(userNames_.filePath(), &app().writeReporter);
    userNames_.load(view(), caption());
    QStringList names = userNames_.entries();
    // The dialog is offered at least one name, even with an empty history.
    if (names.isEmpty())
        names << IdentConfig().userName;
    // An empty optional leaves both the history and the settings untouched.
    identView_->runConfigDialog(names, config(), [this](std::optional<IdentConfig> values) {
        if (values)
            applyConfig(*values);
    });
}

void CServers::applyConfig(const IdentConfig& values)
{
    IdentConfig stored = values;
    stored.userName = stored.userName.trimmed();
    // Tested after trimming, so "  bob " is stored as "bob" while a name of blanks alone becomes
    // "user".
    if (stored.userName.isEmpty())
        stored.userName = IdentConfig().userName;
    userNames_.add(stored.userName, app().historyEnabled);
    SettingsStore& settings = app().settings();
    // A running server uses these values from its next request on.
    settings.writeText(section(), QStringLiteral("IDENTUserName"), stored.userName);
    settings.writeInt(section(), QStringLiteral("EnableIdentLogging"), stored.logging ? 1 : 0);
    settings.writeInt(section(), QStringLiteral("IdentResponseType"), stored.responseType);
}

void CServers::onEditLog()
{
    if (!identView_)
        return;
    const QString filePath = logFilePath();
    // The desktop's default handler opens only files that exist.
    if (!QFileInfo::exists(filePath))
        FileWriter::append(filePath, {});
    // Without a view there is nowhere to show the message, and the failure passes silently.
    if (!identView_->openTextEditor(filePath) && view())
        view()->messageBox(text(IdentTexts::kNoTextEditor).arg(QDir::toNativeSeparators(filePath)), caption(),
                           PageView::Icon::Information);
}

bool CServers::isBusy() const
{
    // The shared server does not count: it may run in the background without making this page
    // busy.
    return ownServer_ && ownServer_->isRunning();
}

bool CServers::startCommandLine(const ToolArguments& args, QString*)
{
    // The port's range and who may serve below 1024 are checked with the tool's arguments.
    app().identPort = quint16(args.number("port", app().identPort));
    // The command is to serve, whatever the window's check box was left at.
    app().settings().setOverride(section(), QStringLiteral("EnableIdent"), QStringLiteral("1"));
    // Created only after the port and the override are set, because start() reads both.
    ownServer_ = std::make_unique<IdentServer>(app());
    // Each log line replaces the last one, which the command line has printed:
    // a server running for days keeps no text.
    connect(ownServer_.get(), &IdentServer::logged, this,
            [this](const QString& line, const IdentLogEvent& event) {
                log_.setText(line);
                // Connected before start(), since a failure to listen is logged from inside that
                // call and would otherwise not be reported.
                reportResult(QStringLiteral("log"), logFields(line, event));
            });
    ownServer_->start();
    // Bound (or refused): the privileged port is of no further use.
    if (app().releaseCapability)
        app().releaseCapability(ToolCapabilities::NetBindService);
    // start() returns nothing, so success is read from the listening socket. A failure is told by
    // the two signals, not by the return value.
    if (!ownServer_->isRunning()) {
        emit statusTextChanged(ownServer_->startFailure());
        emit commandFinished(false);
        return true;
    }
    // Asks the socket for its port rather than repeating the configured one.
    emit statusTextChanged(QStringLiteral("IDENT server listening on port %1.").arg(ownServer_->localPort()));
    return true;
}

QJsonObject CServers::resultSummary() const
{
    if (!ownServer_)
        return {};
    // The server object outlives stop(), so the counts can still be read once it has stopped.
    const IdentServer::Counts& counts = ownServer_->counts();
    return {{QStringLiteral("port"), app().identPort},
            {QStringLiteral("answered"), counts.answered},
            {QStringLiteral("refused"), counts.refused},
            {QStringLiteral("errors"), counts.errors}};
}

void CServers::onReset()
{
    // Also guarantees that ownServer_ is set below, and keeps a second reset, or one after a
    // failed start, from emitting commandFinished() again.
    if (!isBusy())
        return;
    ownServer_->stop();
    // Being stopped is the normal end of a server that runs until told otherwise, so it counts as
    // success.
    emit commandFinished(true);
}
