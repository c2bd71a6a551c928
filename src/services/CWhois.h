#pragma once

#include "app/HostHistory.h"
#include "services/ServiceSession.h"
#include "services/WhoisPageView.h"
#include "services/WhoisReferral.h"
#include "services/WhoisSetup.h"

#include <QList>

// The Whois tab: sends one query line to a whois server, directly or through a
// firewall proxy, and shows the answer. Enum Hosts asks the server-list host
// instead; a question mark in the answer lets the user send a response on the
// same connection; an answer that refers to the server holding the record is
// followed there, each further answer under a header of its own.
class CWhois : public ServiceSession {
    Q_OBJECT
public:
    static constexpr int kQueryId = 1033;
    static constexpr int kQueryButtonId = 1034;
    static constexpr int kEnumHostsId = 1036;
    static constexpr int kSetupId = 1037;
    static constexpr int kStatusId = 1004;
    static constexpr int kProxyLabelId = 1215;
    static constexpr int kAnimationId = 1056;
    static constexpr int kHelpLinkId = 1300;
    static constexpr int kResultsId = 601;
    // The Setup Whois Host Names dialog.
    static constexpr int kServerEntryId = 1186;
    static constexpr int kProxyEntryId = 1187;
    static constexpr int kUseProxyId = 1213;
    static constexpr int kFollowReferralsId = 1216;
    static constexpr int kMaxServerLength = 256;
    // The Whois Interactive Response dialog.
    static constexpr int kResponseEntryId = 1258;
    static constexpr int kMaxResponseLength = 255;

    // Servers asked after the first one, at most, for one query.
    static constexpr int kMaxReferrals = 3;

    static const TabData kData;

    explicit CWhois(AppContext& app, QObject* parent = nullptr);

    void attachWhoisView(WhoisPageView* view) { whoisView_ = view; }
    const WhoisSetup& setup() const { return setup_; }
    // The server of the connection under way, or of the last one.
    const QString& serverText() const { return serverText_; }

    // Enum Hosts: asks the server-list host for its list. While a query runs it
    // beeps and changes nothing.
    void onEnumHosts();
    // Setup...: the Setup Whois Host Names dialog; nothing while a query runs.
    void onSetup();

    void onCreate() override;
    // Arguments: [--server HOST] [--enum] [--timeout SECONDS] [QUERY...]. The
    // query words are joined by blanks; without any the query entry keeps its
    // last query. A question of the server is answered as by Cancel.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // Adds "servers": how many servers the query was asked of.
    QJsonObject resultSummary() const override;

protected:
    bool checkEntry(QString* targetHost) override;
    bool checkRecordedEntry(QString* targetHost) override;
    QByteArray buildRequest() override;
    void onReceived(const QByteArray& bytes) override;
    void onServerClosed() override;
    void presentError(const QString& text) override;

private:
    std::optional<WhoisPageView::Refusal> checkSetup(WhoisSetup& entered);
    void askQuestion();
    void followReferral();
    // A "server" record: the server about to be asked, before its answer.
    void reportServer(const WhoisReferral& server) const;
    void showProxyLabel();
    QString proxyShown() const { return setup_.useProxy ? setup_.proxyHost : QString(); }

    WhoisPageView* whoisView_ = nullptr;
    WhoisSetup setup_;
    HostHistory serverHistory_;
    HostHistory proxyHistory_;
    bool enumHosts_ = false; // only while Enum Hosts runs the command
    // Line-end state between the chunks of one session's reply.
    std::uint64_t lineEndsSerial_ = 0;
    bool chunkEndedWithCR_ = false;
    bool listQuery_ = false; // the running command asks for the server list
    QString serverText_;
    QString requestHost_;        // named after "@" through a proxy
    QList<WhoisReferral> asked_; // the servers of this query
    qsizetype answerStart_ = 0;  // where the current server's answer begins in the results
};
