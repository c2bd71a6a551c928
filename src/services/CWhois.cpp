/*
 * Runs a whois query as a service session and, if the settings ask for it, follows the referrals
 * in the answers from server to server. checkEntry() clears what the last query left,
 * checkRecordedEntry() chooses the first server, buildRequest() and onReceived() carry the
 * exchange, and onServerClosed() may open the next connection through followReferral(). The list
 * asked_ ties these steps together: it stops loops, feeds the summary and decides how errors are
 * shown. The settings in setup_ steer every step, so they are replaced only while no query runs.
 */
#include "services/CWhois.h"

#include "app/ToolArguments.h"

#include "app/AppContext.h"
#include "app/EntryCheck.h"
#include "app/PageView.h"
#include "services/WhoisProtocol.h"
#include "services/WhoisServerList.h"
#include "services/WhoisTexts.h"

// A whois server (RFC 954).
const ServiceSession::TabData CWhois::kData{
    .tabIndex = TabCatalog::Whois,
    .port = 43,
    .settingsSection = WhoisSetup::kSection,
    .defaultHost = "help",
    .historyFile = "whois.dat",
    .description = {0, ""},
    .commandToolTip = WhoisTexts::kQueryToolTip,
    .commandLabel = "Query",
    .commandButtonId = kQueryButtonId,
    .helpLinkId = kHelpLinkId,
    .endMarker = "",
    .missingEntry = WhoisTexts::kNoQuery,
    .hostControlId = kQueryId,
    .statusControlId = kStatusId,
    .animationControlId = kAnimationId,
    .resultsControlId = kResultsId,
    .gettingHostByName = WhoisTexts::kGettingServer,
    .connecting = WhoisTexts::kConnecting,
    .receiving = WhoisTexts::kReceiving,
    .lookupError = WhoisTexts::kLookupError,
    .headerWhenConnected = false,
};

// The histories get only their file paths here; onSetup() loads them each time the dialog opens.
CWhois::CWhois(AppContext& app, QObject* parent)
    : ServiceSession(app, kData, parent),
      serverHistory_(app.dataFilePath(QStringLiteral("whoissrv.dat")), &app.writeReporter),
      proxyHistory_(app.dataFilePath(QStringLiteral("whoisprx.dat")), &app.writeReporter)
{
}

void CWhois::onCreate()
{
    ServiceSession::onCreate();
    setup_ = WhoisSetup::read(app().settings());
    showProxyLabel();
}

void CWhois::onEnumHosts()
{
    // Tested before the host text is replaced: a running query still reads hostText() for the
    // header and report of its next referral.
    if (isBusy()) {
        if (view())
            view()->beep();
        return;
    }
    setHostText(setup_.serverListQuery);
    // The flag lives for this one command only, so no later Query goes to the list host.
    enumHosts_ = true;
    onCommand();
    enumHosts_ = false;
}

bool CWhois::checkEntry(QString* targetHost)
{
    serverText_.clear();
    asked_.clear();
    // A copy that outlasts the command: enumHosts_ is false again once onCommand() returns, but
    // onServerClosed() still has to know what kind of query this was.
    listQuery_ = enumHosts_;
    return ServiceSession::checkEntry(targetHost);
}

bool CWhois::checkRecordedEntry(QString* targetHost)
{
    serverText_ = listQuery_ ? setup_.serverListHost : setup_.whoisHost;
    requestHost_ = setup_.whoisHost;
    // Filled before the proxy can replace serverText_, so that asked_ and the header name the
    // whois server and not the proxy. Referrals are compared with these entries.
    asked_ = {WhoisReferral{serverText_, servicePort()}};
    results().append(WhoisProtocol::header(hostText(), serverText_, proxyShown()));
    if (setup_.useProxy)
        serverText_ = setup_.proxyHost;
    if (serverText_.isEmpty()) {
        rejectEntry(WhoisTexts::kNoServer);
        return false;
    }
    // A server or proxy from the settings would put its control characters on the wire.
    for (const QString& host : {serverText_, requestHost_}) {
        if (const QString refusal = EntryCheck::refusal(host); !refusal.isEmpty()) {
            rejectEntry(refusal);
            return false;
        }
    }
    // The answer starts behind the header just written, so the search for a referral does not look
    // at the header or at older text.
    answerStart_ = results().text().size();
    reportServer(asked_.first());
    *targetHost = serverText_;
    return true;
}

QByteArray CWhois::buildRequest()
{
    setStatusText(WhoisTexts::kSending);
    return WhoisProtocol::request(hostText(), requestHost_, setup_.useProxy);
}

void CWhois::onReceived(const QByteArray& bytes)
{
    // The flag carries the end of one chunk over to the next call. A new session starts without
    // it, or the last chunk of the previous connection would affect the first one here.
    if (lineEndsSerial_ != sessionSerial()) {
        lineEndsSerial_ = sessionSerial();
        chunkEndedWithCR_ = false;
    }
    ServiceSession::onReceived(WhoisProtocol::convertLineEnds(bytes, &chunkEndedWithCR_));
    // Tested on the bytes as they came, and only after the base class has had the converted text,
    // so the question is handed on before the dialog opens.
    if (WhoisProtocol::asksQuestion(bytes))
        askQuestion();
}

void CWhois::askQuestion()
{
    // Without a window (the command line) nobody answers: as Cancel, nothing is sent.
    if (!whoisView_)
        return;
    // Reading stays paused until the dialog's callback resumes it; the callback first checks that
    // the session is still the one that asked.
    pauseReading();
    whoisView_->runResponseDialog(
        [](const QString& response) { return EntryCheck::refusal(response, kMaxResponseLength); },
        [this, serial = sessionSerial()](std::optional<QString> response) {
            // After Stop, the receive timer or a new query the response goes nowhere.
            if (serial != sessionSerial() || !isBusy())
                return;
            // Cancel gives no response: nothing is sent and reading resumes. A failed send returns
            // without resuming.
            if (response && !sendBytes(WhoisProtocol::answer(*response)))
                return;
            resumeReading();
        });
}

void CWhois::onServerClosed()
{
    ServiceSession::onServerClosed();
    // The answer to a server list query is not searched for referrals.
    if (setup_.followReferrals && !listQuery_)
        followReferral();
}

void CWhois::followReferral()
{
    // The first server counts in asked_ too, so the limit is on referrals alone: were it 3, sizes
    // 1 to 3 would go on and size 4 would stop.
    if (asked_.size() > kMaxReferrals)
        return;
    const std::optional<WhoisReferral> referral = WhoisReferral::find(results().text().mid(answerStart_));
    if (!referral)
        return;
    // Ends loops: if A refers to B and B back to A, A is already in the list and the query stops
    // after B.
    for (const WhoisReferral& server : asked_) {
        if (server.sameServer(*referral))
            return;
    }
    asked_ << *referral;
    // Leaves one blank line before the next header, whether or not the answer ended its last line.
    const QString gap = results().text().endsWith(QLatin1String("\r\n")) ? "\r\n" : "\r\n\r\n";
    results().append(gap + WhoisProtocol::header(hostText(), referral->host, proxyShown()));
    answerStart_ = results().text().size();
    reportServer(*referral);
    // Set before reconnecting, because buildRequest() reads it. With a proxy the connection goes
    // to the same proxy and port again, and only this host tells the new request from the last.
    requestHost_ = referral->host;
    serverText_ = setup_.useProxy ? setup_.proxyHost : referral->host;
    connectAgain(serverText_, setup_.useProxy ? servicePort() : referral->port);
}

void CWhois::reportServer(const WhoisReferral& server) const
{
    QJsonObject fields{{QStringLiteral("server"), server.host},
                       {QStringLiteral("port"), server.port},
                       {QStringLiteral("query"), hostText()}};
    if (setup_.useProxy)
        fields.insert(QStringLiteral("proxy"), setup_.proxyHost);
    reportResult(QStringLiteral("server"), fields);
}

QJsonObject CWhois::resultSummary() const
{
    QJsonObject summary = ServiceSession::resultSummary();
    // Counts the first server as well: a query that followed two referrals gives 3.
    summary.insert(QStringLiteral("servers"), asked_.size());
    return summary;
}

void CWhois::presentError(const QString& text)
{
    // The answers of the servers before stay; the error stands under its server's header.
    if (asked_.size() > 1)
        results().appendError(text);
    else
        results().setErrorText(text);
}

void CWhois::onSetup()
{
    // A running query reads setup_ again when its server closes, so the settings must not change
    // under it.
    if (isBusy() || !whoisView_)
        return;
    takeHostEntry();
    // Read anew on every opening: another instance may have added entries.
    serverHistory_ = HostHistory(serverHistory_.filePath(), &app().writeReporter);
    proxyHistory_ = HostHistory(proxyHistory_.filePath(), &app().writeReporter);
    serverHistory_.load(view(), caption());
    proxyHistory_.load(view(), caption());
    whoisView_->runSetupDialog(
        setup_, WhoisServerList::choices(serverHistory_.entries()), proxyHistory_.entries(),
        [this](WhoisSetup& entered) { return checkSetup(entered); },
        [this](std::optional<WhoisSetup> values) {
            if (!values)
                return;
            // The list host and its query have no control of their own: they stay as read.
            values->serverListHost = setup_.serverListHost;
            values->serverListQuery = setup_.serverListQuery;
            setup_ = *values;
            setup_.write(app().settings());
            showProxyLabel();
        });
}

// Trims the entries in place, so the accepted values are the trimmed ones; std::nullopt means
// accepted. A refusal names the control it concerns. The proxy's text is checked even when the
// proxy is off, since it is stored either way, but a missing proxy is refused only when it is to
// be used.
std::optional<WhoisPageView::Refusal> CWhois::checkSetup(WhoisSetup& entered)
{
    entered.whoisHost = entered.whoisHost.trimmed();
    entered.proxyHost = entered.proxyHost.trimmed();
    if (entered.whoisHost.isEmpty())
        return WhoisPageView::Refusal{WhoisTexts::kNoServer.toString(), kServerEntryId};
    if (QString refusal = EntryCheck::refusal(entered.whoisHost, kMaxServerLength); !refusal.isEmpty())
        return WhoisPageView::Refusal{refusal, kServerEntryId};
    if (QString refusal = EntryCheck::refusal(entered.proxyHost, kMaxServerLength); !refusal.isEmpty())
        return WhoisPageView::Refusal{refusal, kProxyEntryId};
    serverHistory_.add(entered.whoisHost, app().historyEnabled);
    if (entered.useProxy) {
        if (entered.proxyHost.isEmpty())
            return WhoisPageView::Refusal{WhoisTexts::kNoProxy.toString(), kProxyEntryId};
        proxyHistory_.add(entered.proxyHost, app().historyEnabled);
    }
    return std::nullopt;
}

void CWhois::showProxyLabel()
{
    if (view())
        view()->setControlText(kProxyLabelId,
                               setup_.useProxy ? QString::fromLatin1(WhoisTexts::kProxyActive) : QString());
}

bool CWhois::startCommandLine(const ToolArguments& args, QString*)
{
    // Nothing bounds the wait for the first chunk in the window; a script needs an end.
    applyTimeoutOption(args);
    // --server has come as the run's WhoisHost, which onCreate() read.
    const QStringList& words = args.positionals();
    // With --enum the query comes from the settings, and words given beside it are not used.
    if (args.has("enum")) {
        onEnumHosts();
        return true;
    }
    // Several words make one query: john and smith are asked as "john smith". Without words the
    // host text stays as it is.
    if (!words.isEmpty())
        setHostText(words.join(u' '));
    onCommand();
    return true;
}
