#pragma once

#include "support/DnsExchange.h"

#include <QObject>
#include <QString>
#include <functional>

// Options of later queries, as the Advanced Query Options dialog sets them.
struct ResolverOptions {
    int timeoutSeconds = 5;
    int retries = 1;
    bool verbose = false;
    bool appendDefaultDomain = true;
    bool recursion = true;
    bool virtualCircuit = false;
    bool operator==(const ResolverOptions&) const = default;
};

// The resolver library behind the advanced queries: one name server, one
// query or zone listing at a time, its answers written as text to the output.
// Nothing blocks: a query runs on the event loop and ends with finished(),
// unless abortQuery() ended it first. Output is never held back a page at a
// time: the results pane scrolls.
class ResolverLibrary : public QObject {
    Q_OBJECT
public:
    using Output = std::function<void(const QString&)>;

    // The most text of zone records a listing writes before it stops, so that
    // an endless transfer cannot fill the results pane's memory.
    static constexpr qint64 kMaxListingChars = 64 * 1024 * 1024;

    // `resolvConf` names this computer's name servers and its domain.
    explicit ResolverLibrary(QString resolvConf = QStringLiteral("/etc/resolv.conf"),
                             QObject* parent = nullptr);

    // Where the answers go; null drops them.
    void setOutput(Output output) { output_ = std::move(output); }
    // Where the line of a query or listing that ended without an answer, or
    // could not start, goes instead (see failedWith(), notStarted()); null:
    // to the output with the answers.
    void setFailureOutput(Output output) { failureOutput_ = std::move(output); }
    void setQueryOptions(const ResolverOptions& options) { options_ = options; }
    // The bound of a listing's text (kMaxListingChars unless changed); 0 for
    // none, for an output that holds nothing, such as the command line's.
    void setMaxListingChars(qint64 chars) { maxListingChars_ = chars; }
    // Sets up the first IPv4 name server of the configuration file; `name`
    // gets its address as text. False when there is none.
    bool useDefaultNameServer(QString* name);
    // Sets up the server at a dotted IPv4 address; false when it is none.
    bool useNameServer(const QString& dotted, quint16 port = 53);
    void shutdownResolver();
    bool isReady() const { return server_ != 0; }
    void setQueryType(int type) { type_ = type; }
    int queryType() const { return type_; }

    // Start a query for `host` of the current type, or the transfer of a
    // zone. False when it ended at once (its line has been written); else
    // finished() follows.
    bool queryHost(const QString& host);
    bool listDomain(const QString& domain);
    // Ends the running query or listing; nothing more is written for it.
    void abortQuery();
    bool isRunning() const { return exchange_.isRunning(); }

    static QString version();

    // The name asked for `host`: a reverse name for a dotted address asked
    // for its A record, the default domain appended to a single label when
    // the options say so, otherwise `host` itself.
    QString questionName(const QString& host) const;
    int questionType(const QString& host) const;

signals:
    // `answered`: a reply came (whatever its code), or the whole zone.
    void finished(bool answered);

    // The events behind the output, each sent after its text has been written.
    // A reply to the question of `request`.
    void replied(const DnsReply& reply, const DnsRequest& request, qint64 roundTripUs, bool overStream);
    // Records of the zone being listed, in the server's order.
    void zoneListed(const QList<DnsRecord>& records);
    // The query or listing ended without an answer; `text` is its line as written.
    void failedWith(const DnsFailure& failure, const DnsRequest& request, const QString& text);
    // The query or listing could not start; `text` is its line as written.
    void notStarted(const QString& text);
    // A truncated reply asked again over TCP; `text` is its line as written.
    void noted(const QString& text);
    // The datagrams that were no reply, told in one line as the query ends.
    void ignoredDatagrams(const DnsIgnored& datagrams, const QString& text);

private:
    bool start(const QString& name, bool transfer);
    void write(const QString& text);
    void writeFailure(const QString& text);
    void note(const QString& text);
    void refuseStart(const QString& why);
    DnsRequest request(const QString& name) const;
    void onZoneRecords(const QList<DnsRecord>& records);
    void noteIgnored();
    void onAnswered(const DnsReply& reply, qint64 roundTripUs, bool overStream);
    void onFailed(const DnsFailure& failure);

    QString resolvConf_;
    Output output_;
    Output failureOutput_;
    ResolverOptions options_;
    DnsExchange exchange_;
    DnsRequest running_;
    quint32 server_ = 0;
    quint16 port_ = 53;
    QString domain_;
    int type_ = 1;
    qint64 maxListingChars_ = kMaxListingChars;
    qint64 listingChars_ = 0; // of the running listing
};
