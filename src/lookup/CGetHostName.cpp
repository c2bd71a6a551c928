/*
 * Runs host lookups and name server queries for one page and gives their outcome both as text in
 * the results pane and as structured records. A simple query goes out through lookup_ and comes
 * back in onLookupFinished; an advanced query or zone listing goes through resolver_ and comes
 * back in onResolverFinished. The two paths share the host text, the busy state and counts_, and
 * both report their end with commandFinished. A name server given by name needs a lookup of its
 * own, known by serverLookupId_, before resolver_ can use it. On a command line, queued_ carries
 * the remaining names from one answer to the next.
 */
#include "lookup/CGetHostName.h"

#include "app/ToolArguments.h"

#include "app/AppContext.h"
#include "app/PageView.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "lookup/LookupPageView.h"
#include "lookup/LookupResultFields.h"
#include "support/SocketsError.h"

#include <unistd.h>

namespace {

constexpr quint32 kBroadcastAddress = 0xFFFFFFFFu;

QString text(const char* source)
{
    return QString::fromLatin1(source);
}

QString dottedAddress(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

// This computer's name, or "" when the system cannot tell it.
QString localHostName()
{
    // Zero-filled, and offered to gethostname one byte short, so the text ends in a NUL even if a
    // long name is cut off without one.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

} // namespace

CGetHostName::CGetHostName(AppContext& app, QObject* parent)
    : ToolPage(app, TabCatalog::NameServerLookup, HostCombo, text(kHistoryFile), parent),
      currentServers_(app.dataFilePath(text(kCurrentServersFile)), &app.writeReporter),
      rootServers_(app.dataFilePath(text(kRootServersFile)), &app.writeReporter)
{
    // Connected once for the page's life, so a handler cannot take a signal as belonging to the
    // current run: onLookupFinished compares ids first.
    connect(&lookup_, &HostLookup::finished, this, &CGetHostName::onLookupFinished);
    connect(&timers_, &PageTimers::timeout, this, &CGetHostName::onTimer);
    connect(&resolver_, &ResolverLibrary::finished, this, &CGetHostName::onResolverFinished);
    // The resolver's answers go straight to the results pane, which is why runAdvanced appends
    // only the heading lines itself.
    resolver_.setOutput([this](const QString& answer) { results().append(answer); });
    resolver_.setFailureOutput([this](const QString& failure) { results().appendError(failure); });
    reportResolverEvents();
}

// Adds records and counts beside the text that the resolver already writes. A reply with one
// answer, two authority and one additional record raises responses by 1 and records by 4, and
// reports five results: the response, then its four records.
void CGetHostName::reportResolverEvents()
{
    connect(&resolver_, &ResolverLibrary::replied, this,
            [this](const DnsReply& reply, const DnsRequest& request, qint64 roundTripUs, bool overStream) {
                ++counts_.responses;
                reportResult(QStringLiteral("response"),
                             LookupResultFields::response(reply, request, roundTripUs, overStream));
                // Holds pointers into the reply, not copies, so the table must not outlive this
                // handler.
                const std::pair<const char*, const QList<DnsRecord>*> sections[] = {
                    {"answer", &reply.answer},
                    {"authority", &reply.authority},
                    {"additional", &reply.additional}};
                for (const auto& [section, records] : sections)
                    reportRecords(QLatin1String(section), *records);
            });
    connect(&resolver_, &ResolverLibrary::zoneListed, this,
            [this](const QList<DnsRecord>& records) { reportRecords(QStringLiteral("zone"), records); });
    connect(&resolver_, &ResolverLibrary::failedWith, this,
            [this](const DnsFailure& failure, const DnsRequest& request, const QString& text) {
                ++counts_.errors;
                reportResult(QStringLiteral("error"), LookupResultFields::failure(failure, request, text));
            });
    // Has no sockets error number to give, so the code is 0; reportError does the counting.
    connect(&resolver_, &ResolverLibrary::notStarted, this,
            [this](const QString& text) { reportError(0, text); });
    // Ignored datagrams, like the notices below, are reported without raising the error count.
    connect(&resolver_, &ResolverLibrary::ignoredDatagrams, this,
            [this](const DnsIgnored& datagrams, const QString& text) {
                reportResult(QStringLiteral("ignored"), LookupResultFields::ignored(datagrams, text));
            });
    connect(&resolver_, &ResolverLibrary::noted, this, [this](const QString& text) {
        reportResult(QStringLiteral("notice"), {{QStringLiteral("text"), text}});
    });
}

void CGetHostName::reportRecords(const QString& section, const QList<DnsRecord>& records)
{
    // Added to rather than set, so several replies or several names of one command sum up until
    // startCommandLine clears the counts.
    counts_.records += records.size();
    for (const DnsRecord& record : records)
        reportResult(QStringLiteral("record"), LookupResultFields::record(section, record));
}

void CGetHostName::reportError(int code, const QString& text, const QString& server)
{
    ++counts_.errors;
    // A server given with names is set up before any of them is asked: the
    // question it failed for is the first of them.
    const QString query = server.isEmpty() || queued_.isEmpty() ? hostText() : queued_.first();
    // With names a and b queued, a failure of the server is reported for a. Without a server, or
    // with an empty queue as after the setup dialog, the host text is the query.
    QJsonObject fields = LookupResultFields::error(query, code, text);
    if (!server.isEmpty())
        fields.insert(QStringLiteral("server"), server);
    reportResult(QStringLiteral("error"), fields);
}

QJsonObject CGetHostName::resultSummary() const
{
    if (commandLineTool() == QLatin1String("dns"))
        return {{QStringLiteral("responses"), counts_.responses},
                {QStringLiteral("records"), counts_.records},
                {QStringLiteral("errors"), counts_.errors}};
    if (commandLineTool() == QLatin1String("listdomain"))
        return {{QStringLiteral("records"), counts_.records}, {QStringLiteral("errors"), counts_.errors}};
    // Any tool other than the two above gets the counts of the simple lookup.
    return {{QStringLiteral("hosts"), counts_.hosts}, {QStringLiteral("errors"), counts_.errors}};
}

CGetHostName::~CGetHostName()
{
    // identServer_ dies with this page, so the shared pointer must not go on naming it. The
    // comparison leaves alone a pointer that names some other server.
    if (app().identServer == &identServer_)
        app().identServer = nullptr;
}

void CGetHostName::onCreate()
{
    ToolPage::onCreate();
    setup_ = ResolverSetup::read(app().settings());
    setAnimating(false);
    // Must be on before simpleQuery runs below: it makes that query ask for this computer's own
    // name. Both ways of not starting the sockets layer turn it off again.
    localHostMode_ = true;
    setStatus(text(Text::kReady));

    // In the window this page starts the sockets layer; on the command line the
    // layer is already up and the tool runs its own query instead.
    const bool firstTabOfWindow = app().startSockets && view();
    if (firstTabOfWindow) {
        const QString failure = app().startSockets(*view());
        if (!failure.isEmpty()) {
            setStatus(failure);
            localHostMode_ = false;
        }
    } else {
        localHostMode_ = false;
    }
    if (localHostMode_)
        simpleQuery();

    // The IDENT Server tab switches the server that this page runs.
    if (firstTabOfWindow)
        app().identServer = &identServer_;
    if (view())
        view()->setFocus(HostCombo);
    // Has to follow simpleQuery, which in local mode puts this computer's name in the host text.
    // That query does not write lastQuery, so the user's own last entry comes back here, or
    // "localhost" when none is stored.
    setHostText(app().settings().readText(text(kSettingsSection), QStringLiteral("lastQuery"),
                                          QStringLiteral("localhost")));
    setBannerShown(true);
    // The banner is shown for the first 2.5 seconds whatever the setting says; onTimer then
    // applies the setting.
    timers_.setTimer(kBannerTimer, kBannerDelayMs);
    if (firstTabOfWindow)
        identServer_.start();
}

void CGetHostName::onActivate()
{
    ToolPage::onActivate();
    // Uses the flag that onTimer stored, without reading the settings again.
    setBannerShown(app().showBanner);
}

void CGetHostName::onSheetCommand(SheetCommand command)
{
    // A running query drops the command altogether; it is not kept for later.
    if (isBusy()) {
        if (command == SheetCommand::Print && view())
            view()->beep();
        return;
    }
    // Saved here instead of in the base class so that this page's own caption is used; without a
    // view the base class gets the command.
    if (command == SheetCommand::SaveToFile && view()) {
        results().saveToFile(*view(), text(Text::kNothingToSaveCaption));
        return;
    }
    ToolPage::onSheetCommand(command);
}

void CGetHostName::onReset()
{
    if (isBusy())
        stop();
    timers_.killTimer(kBannerTimer);
    identServer_.stop();
}

void CGetHostName::onResultsStreamed()
{
    // Nothing here reads the results back: held nowhere, an endless zone
    // transfer streams without a bound.
    results().setKeepsText(false);
    resolver_.setMaxListingChars(0);
}

// True means that the command has been started or has already reported its end, not that it
// succeeded: the outcome comes through commandFinished. False comes only from the check of the
// names in startAdvancedCommandLine, which fills in the error.
bool CGetHostName::startCommandLine(const ToolArguments& args, QString* error)
{
    counts_ = {};
    if (commandLineTool() == QLatin1String("dns"))
        return startAdvancedCommandLine(Advanced::Query, args, error);
    if (commandLineTool() == QLatin1String("listdomain"))
        return startAdvancedCommandLine(Advanced::ListDomain, args, error);
    // Needs at least one positional argument, since first() must not be called on an empty list.
    setHostText(args.positionals().first());
    simpleQuery();
    return true;
}

// Takes the host entry, checks it and starts one asynchronous lookup, remembered by lookupId_.
// Every way out after the busy check either leaves a lookup running or emits commandFinished, so
// whoever started the query is not left waiting.
void CGetHostName::simpleQuery()
{
    if (!view())
        return;
    PageView& page = *view();
    if (isBusy()) {
        page.beep();
        return;
    }
    takeHostEntry();
    // Checked before the results are cleared and the history is written, so a refused entry
    // changes neither.
    if (refuseHostEntry(hostText())) {
        emit commandFinished(false);
        return;
    }
    results().setText({});
    setHostText(hostText().trimmed());
    recordHostText();

    // The name from the system replaces whatever the host entry held. An empty name falls into the
    // error branch below, with the message for an unknown local name.
    if (localHostMode_) {
        results().setText(text(Text::kNetworkHint));
        setHostText(localHostName());
        app().localNameLine = text(Text::kLocalName) + hostText();
    }
    if (hostText().isEmpty()) {
        page.beep();
        results().setErrorText(text(localHostMode_ ? Text::kLocalNameUnknown : Text::kHostMissing));
        reportError(localHostMode_ ? kLocalNameUnknownNumber : kHostMissingNumber,
                    text(localHostMode_ ? Text::kLocalNameUnknown : Text::kHostMissing).trimmed());
        // Without this the user's next query would ask for the local name again.
        localHostMode_ = false;
        setAnimating(false);
        emit commandFinished(false);
        return;
    }
    // The local name was not typed by the user, so it must not replace the remembered query.
    if (!localHostMode_)
        app().settings().writeText(text(kSettingsSection), QStringLiteral("lastQuery"), hostText());

    setBusy(true);
    setAnimating(true);
    const std::optional<quint32> address = HostLookup::parseDottedAddress(hostText());
    if (address && *address != kBroadcastAddress && !localHostMode_) {
        setStatus(text(Text::kGettingHostByAddress));
        lookupId_ = lookup_.lookupByAddress(*address);
    } else {
        setStatus(text(Text::kGettingHostByName));
        lookupId_ = lookup_.lookupByName(hostText());
    }
    // An id of 0 means that no lookup was started, so the query is ended here instead of in
    // onLookupFinished. The error is read first, before another sockets call can replace it.
    if (lookupId_ == 0) {
        const int error = lastSocketsError();
        results().setErrorText(socketsErrorText(error));
        reportError(error, socketsErrorText(error));
        finishQuery(false);
    }
}

void CGetHostName::stop()
{
    // Remembered before the busy state is cleared, because commandFinished may be emitted only if
    // something was running.
    const bool wasRunning = isBusy();
    setBusy(false);
    localHostMode_ = false;
    setAnimating(false);
    // Names left in the queue would be started by the next onResolverFinished, and the command
    // would go on after being stopped.
    queued_.clear();
    resolver_.abortQuery();
    // Clearing each id after its cancel makes onLookupFinished ignore a result that still arrives
    // for it.
    for (std::uint64_t* id : {&lookupId_, &serverLookupId_}) {
        if (*id != 0) {
            setStatus(text(Text::kAttemptingCancellation));
            lookup_.cancel(*id);
            *id = 0;
        }
    }
    setStatus(text(Text::kReady));
    if (view())
        view()->setFocus(HostCombo);
    if (wasRunning)
        emit commandFinished(false);
}

// Receives the results of both kinds of lookup; the id decides whether one belongs to the name
// server set-up, to the simple query, or to a cancelled lookup that is dropped.
void CGetHostName::onLookupFinished(std::uint64_t id, int error, const HostEntry& entry)
{
    // The test for 0 matters because serverLookupId_ is 0 while no server lookup is pending, and
    // an id of 0 would otherwise match it.
    if (id != 0 && id == serverLookupId_) {
        serverLookupId_ = 0;
        onNameServerFound(error, entry);
        return;
    }
    if (id != lookupId_)
        return;
    lookupId_ = 0;
    if (error != 0) {
        results().setErrorText(text(Text::kLookupFailed).arg(socketsErrorText(error)));
        reportError(error, socketsErrorText(error));
        // This computer's name is not known to the resolver: the next query is the user's own.
        localHostMode_ = false;
    } else {
        setStatus(text(Text::kParsingResults));
        showHostEntry(entry);
    }
    finishQuery(error == 0);
}

void CGetHostName::showHostEntry(const HostEntry& entry)
{
    // setText replaces the network hint or earlier text; the lines after it are appended.
    results().setText(localHostMode_ ? text(Text::kLocalHostHeader)
                                     : text(Text::kHostHeader).arg(hostText()));
    results().append(text(Text::kTranslatedName) + entry.officialName);
    // Each line brings its break in front, so the text does not end in an empty line, whether or
    // not addresses and aliases follow.
    for (quint32 address : entry.addresses)
        results().append(QStringLiteral("\r\n") + text(Text::kIpAddress) + dottedAddress(address));
    for (const QString& alias : entry.aliases)
        results().append(QStringLiteral("\r\n") + text(Text::kAlias) + alias);
    ++counts_.hosts;
    reportResult(QStringLiteral("host"), LookupResultFields::host(hostText(), entry));

    // Keeps the two lines about this computer in the shared context. The official name found here
    // replaces the plain system name that simpleQuery stored, and the first address stands for the
    // computer if it has several.
    if (localHostMode_) {
        app().localNameLine = text(Text::kLocalName) + entry.officialName;
        if (!entry.addresses.isEmpty()) {
            app().localAddressLine = text(Text::kIpAddress) + dottedAddress(entry.addresses.first());
            localHostMode_ = false;
        }
    }
}

void CGetHostName::finishQuery(bool ok)
{
    setBusy(false);
    setAnimating(false);
    setStatus(text(Text::kReady));
    // Emitted last, so a listener that starts the next query at once finds the page idle.
    emit commandFinished(ok);
}

void CGetHostName::onTimer(int id)
{
    if (id != kBannerTimer)
        return;
    // Killed at its first tick, since the banner delay is to run once.
    timers_.killTimer(kBannerTimer);
    // Read now rather than in onCreate, so the setting's value at the end of the delay counts; the
    // stored flag serves onActivate afterwards.
    app().showBanner = app().settings().readInt(SettingsCatalog::setting("Preferences", "Banner")) != 0;
    setBannerShown(app().showBanner);
}

void CGetHostName::setStatus(const QString& status)
{
    // Kept here as well as in the control, so statusText() answers without a view.
    statusText_ = status;
    if (view())
        view()->setControlText(Status, status);
    emit statusTextChanged(status);
}

void CGetHostName::setAnimating(bool running)
{
    animating_ = running;
    emit animationChanged(running);
}

void CGetHostName::setBannerShown(bool shown)
{
    bannerShown_ = shown;
    emit bannerChanged(shown);
}

void CGetHostName::advancedQuery()
{
    startAdvanced(Advanced::Query);
}

void CGetHostName::listDomain()
{
    startAdvanced(Advanced::ListDomain);
}

// Starts a command for the single name in the host entry. The cleared queue makes
// onResolverFinished end the command after that one answer.
void CGetHostName::startAdvanced(Advanced command)
{
    if (!view())
        return;
    if (isBusy()) {
        view()->beep();
        return;
    }
    takeHostEntry();
    if (refuseHostEntry(hostText())) {
        emit commandFinished(false);
        return;
    }
    command_ = command;
    queued_.clear();
    allAnswered_ = true;
    // False means that no answer will come, so the command must be ended here or the page would
    // stay busy.
    if (!runAdvanced())
        finishAdvanced(false);
}

// True means that the outcome will come through onResolverFinished. After false the caller must go
// on to the next name or call finishAdvanced, because the busy state set here is not undone.
bool CGetHostName::runAdvanced(bool record)
{
    setHostText(hostText().trimmed());
    results().setText({});
    if (record)
        recordHostText();
    if (hostText().isEmpty()) {
        if (view())
            view()->beep();
        results().setErrorText(text(Text::kHostMissing));
        reportError(kHostMissingNumber, text(Text::kHostMissing));
        return false;
    }
    if (record)
        app().settings().writeText(text(kSettingsSection), QStringLiteral("lastQuery"), hostText());
    setBusy(true);
    setAnimating(true);
    resolver_.setQueryOptions(setup_.options);

    // The server is set up on first use and then kept, so later names and queries skip this step.
    // After a failed set-up the flag stays false and the next query tries the default server
    // again.
    if (!resolverActive_) {
        setStatus(text(Text::kActivatingServer).trimmed());
        results().append(text(Text::kSettingUpResolver));
        QString name;
        resolverActive_ = resolver_.useDefaultNameServer(&name);
        if (!resolverActive_) {
            resolver_.shutdownResolver();
            results().appendError(text(Text::kNoNameServer));
            reportError(0, text(Text::kNoNameServer).trimmed());
            return false;
        }
        // The configured server is the current one for this run; the
        // settings keep the user's own choice.
        if (!name.isEmpty())
            setup_.defaultServer = name;
    }
    resolver_.setQueryType(setup_.queryType);
    setStatus(text(Text::kQueryStatus).arg(hostText()));
    if (command_ == Advanced::Query) {
        results().append(text(Text::kLookingUp).arg(hostText()));
        return resolver_.queryHost(hostText());
    }
    results().append(text(Text::kListingDomain).arg(hostText()));
    return resolver_.listDomain(hostText());
}

void CGetHostName::onResolverFinished(bool answered)
{
    // One name without an answer makes the whole command fail, though the remaining names are
    // still asked.
    allAnswered_ = allAnswered_ && answered;
    // A command line asks its names one after another.
    while (!queued_.isEmpty()) {
        // The names after the first are one command's: only the first is remembered.
        const bool first = queued_.size() == queuedCount_;
        // For names a, b and c without a server option, a was taken before this point, so two of
        // three remain and b and c are not recorded. With a server option all three are still
        // queued, so a is taken here and is recorded.
        setHostText(queued_.takeFirst());
        // Once a name has started, its own answer calls this method again. A name that fails at
        // once leads straight to the next pass of the loop.
        if (runAdvanced(first))
            return;
        allAnswered_ = false;
    }
    finishAdvanced(allAnswered_);
}

// Ends queries and listings, and also a name server set-up that has no names to go on with.
void CGetHostName::finishAdvanced(bool ok)
{
    setBusy(false);
    setAnimating(false);
    setStatus(text(Text::kReady));
    emit commandFinished(ok);
}

void CGetHostName::advancedQuerySetup()
{
    if (!view() || !lookupView_)
        return;
    if (isBusy()) {
        view()->beep();
        return;
    }
    takeHostEntry();
    // Read anew on every opening: another instance may have added servers, and
    // OK must know what the files hold so that it does not add a server twice.
    for (HostHistory* servers : {&currentServers_, &rootServers_}) {
        *servers = HostHistory(servers->filePath(), &app().writeReporter);
        // The lists were just replaced by empty ones for the same files, so loading does not add
        // to old entries.
        servers->load(view(), caption());
    }
    lookupView_->runSetupDialog(setup_, currentServers_.entries(), rootServers_.entries(),
                                [this](std::optional<ResolverSetup> values) {
                                    // Cancel changes nothing, and neither does OK if the page has
                                    // become busy by the time the dialog answers.
                                    if (!values || isBusy())
                                        return;
                                    setup_ = *values;
                                    currentServers_.add(setup_.defaultServer, app().historyEnabled);
                                    rootServers_.add(setup_.rootServer, app().historyEnabled);
                                    results().setText(text(Text::kActivatingOptions));
                                    command_ = Advanced::Query;
                                    // With an empty queue onNameServerFound ends after the set-up
                                    // instead of asking names.
                                    queued_.clear();
                                    setNameServer();
                                    // setNameServer may return while the server's lookup is still
                                    // running, so the choice is stored whether or not the server
                                    // is found.
                                    setup_.write(app().settings());
                                });
}

void CGetHostName::setNameServer()
{
    setBusy(true);
    setAnimating(true);
    resolver_.setQueryOptions(setup_.options);
    // The old server is given up before the new one is known. If the new one fails, the next
    // advanced query falls back to the default server in runAdvanced.
    if (resolverActive_) {
        resolverActive_ = false;
        resolver_.shutdownResolver();
    }
    results().append(text(Text::kSettingNewServer));
    serverAddress_ = HostLookup::parseDottedAddress(setup_.defaultServer).has_value();
    if (serverAddress_) {
        // A dotted address needs no lookup; the empty entry is not read, as the handler takes the
        // address from the setup text.
        onNameServerFound(0, {});
        return;
    }
    setStatus(text(Text::kGettingHostByName));
    serverLookupId_ = lookup_.lookupByName(setup_.defaultServer);
    if (serverLookupId_ == 0) {
        const int error = lastSocketsError();
        results().append(socketsErrorText(error));
        reportError(error, socketsErrorText(error), setup_.defaultServer);
        // Ends the whole command: names queued by a command line are not asked without their
        // server.
        finishAdvanced(false);
    }
}

void CGetHostName::onNameServerFound(int error, const HostEntry& entry)
{
    if (error != 0 && !serverAddress_) {
        results().append(text(Text::kServerNotFound).arg(socketsErrorText(error)));
        reportError(error, socketsErrorText(error), setup_.defaultServer);
    } else {
        setStatus(text(Text::kParsingResults));
        // The dereference holds because setNameServer set serverAddress_ from parsing this same
        // text. For a name the first address found is used, and an entry without addresses gives
        // 0, which skips the set-up and ends as a failure.
        const quint32 address = serverAddress_ ? *HostLookup::parseDottedAddress(setup_.defaultServer)
                                               : (entry.addresses.isEmpty() ? 0 : entry.addresses.first());
        if (address != 0) {
            setStatus(text(Text::kActivatingServer).trimmed());
            results().append(text(Text::kSettingUpResolver));
            resolverActive_ = resolver_.useNameServer(dottedAddress(address));
            if (!resolverActive_)
                resolver_.shutdownResolver();
        }
    }
    // A command line given a server goes on with its names.
    if (resolverActive_ && !queued_.isEmpty()) {
        // No name has been asked yet; passing true leaves allAnswered_ unchanged and makes the
        // handler start the first queued name.
        onResolverFinished(true);
        return;
    }
    finishAdvanced(resolverActive_);
}

bool CGetHostName::startAdvancedCommandLine(Advanced command, const ToolArguments& args, QString* error)
{
    // The options have come as the run's resolver settings.
    setup_ = ResolverSetup::read(app().settings());
    const QStringList& names = args.positionals();
    // All names are checked before the first is asked, so a bad one later in the list stops the
    // command before it does anything.
    for (const QString& name : names) {
        if (refuseHostEntry(name)) {
            *error = QStringLiteral("a name is too long or holds a control character");
            return false;
        }
    }
    command_ = command;
    allAnswered_ = true;
    queued_ = names;
    // Must hold the full count before a name is taken, since onResolverFinished compares it with
    // the queue to recognise the first name.
    queuedCount_ = int(names.size());
    // A server named for this run is looked up first, as the Setup's choice is.
    if (args.has("server")) {
        setNameServer();
        return true;
    }
    setHostText(queued_.takeFirst());
    // Counts the first name as failed and moves on to the others, or ends the command if there are
    // none.
    if (!runAdvanced(true))
        onResolverFinished(false);
    return true;
}
