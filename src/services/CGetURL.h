#pragma once

#include "services/ChunkedDecoder.h"
#include "services/GetUrlRequest.h"
#include "services/PageFormatter.h"
#include "services/ServiceSession.h"
#include "support/StreamedFile.h"
#include "support/TlsChannel.h"

class GetUrlPageView;

// The "What's New at CorvaneSW" tab: fetches one web page with an HTTP/1.0
// GET, directly or through an HTTP proxy, collects the whole reply without
// showing it, and once the session has ended, however it ended, shows it as
// plain text or with its headers and tags.
class CGetURL : public ServiceSession {
    Q_OBJECT
public:
    static const TabData kData;
    static constexpr const char* kSection = "GetURLSetup";
    static constexpr const char* kAccessTypeKey = "AccessType";
    static constexpr const char* kProxyHostKey = "ProxyHost";
    static constexpr const char* kProxyPortKey = "ProxyPort";
    static constexpr const char* kNewsUrlKey = "WhatsNewURL";
    static constexpr const char* kFaqUrlKey = "FAQURL";
    static constexpr const char* kFollowRedirectsKey = "FollowRedirects";
    // Redirects followed for one command at most.
    static constexpr int kMaxRedirects = 5;
    // The maker's site does not exist; these stand under a reserved domain.
    static constexpr const char* kDefaultNewsUrl = "http://www.example.com/lanterna/whatsnew.html";
    static constexpr const char* kDefaultFaqUrl = "http://www.example.com/lanterna/faq.html";
    static constexpr int kShowHeadersId = 1115;
    static constexpr int kSetupId = 1021;
    static constexpr int kWhatsNewId = 1107;
    static constexpr int kFaqId = 1108;
    static constexpr int kMaxUrlLength = 255;
    // The reply kept in memory; past it the rest is refused and the page shown as far as it came.
    static constexpr qsizetype kMaxRawBytes = 64 * 1024 * 1024;
    // The header block of a saved reply (and a proxy's answer to CONNECT) is
    // held until it ends; one longer than this fails the reply.
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

    explicit CGetURL(AppContext& app, QObject* parent = nullptr);

    void attachGetUrlView(GetUrlPageView* view) { getUrlView_ = view; }

    bool showHeaders() const { return showHeaders_; }
    // The check box: switches the results between the two views of the last reply.
    void setShowHeaders(bool show);
    int accessType() const { return accessType_; }
    const QString& proxyHost() const { return proxyHost_; }
    quint16 proxyPort() const { return proxyPort_; }
    bool followRedirects() const { return followRedirects_; }
    qint64 byteCount() const { return byteCount_; }
    const QString& fullText() const { return fullText_; }
    const QString& plainText() const { return plainText_; }
    // Where a command-line run saves the body as received instead of showing
    // the text; empty: nowhere. The body goes to the file as it comes, so its
    // size is not bounded by the cap; the file appears at the end of the
    // session, and only when the body came whole (see StreamedFile).
    void setOutputFile(const QString& path) { outputFile_ = path; }
    void setMaxRawBytes(qsizetype bytes) { maxRawBytes_ = bytes; }

    void onCreate() override;
    void onActivate() override;
    void onSheetCommand(SheetCommand command) override;
    // Arguments: [--headers] [--timeout SECONDS] [--output FILE] URL.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // "bytes_received" (the reply's bytes), the last "url" asked for,
    // "redirects" followed, and with --output the "file" and its "bytes_written".
    QJsonObject resultSummary() const override;

    void onWhatsNew();
    void onFaq();
    // The Setup button: the HTTP Internet Access dialog; nothing while a session runs.
    void onSetup();
    // The dialog's OK: empty when the values may be taken, else the message
    // that keeps the dialog open. A proxy host with a port of its own is
    // checked as the connection will use it.
    static QString checkSetup(int accessType, const QString& proxyHost, const QString& proxyPort);
    // The dialog's OK, with its checked values.
    void applySetup(int accessType, const QString& proxyHost, quint16 proxyPort);
    // The dialog's redirect check box, stored at once.
    void setFollowRedirects(bool follow);

protected:
    bool checkEntry(QString* targetHost) override;
    QByteArray buildRequest() override;
    void onReceived(const QByteArray& bytes) override;
    // The byte count stays in the status line while a chunk is read; before
    // the first bytes are counted the status stays as it was.
    QString receivingStatus() const override { return byteCount_ > 0 ? bytesReadText() : QString(); }
    void onServerClosed() override;
    void onSessionEnded() override;
    void presentError(const QString& text) override;

private:
    QString readUrlSetting(const char* key, const char* defaultUrl);
    void fetch(const QString& url);
    void formatReply();
    void refuse(const QString& text);
    QString bytesReadText() const;
    // Keeps plain bytes of the reply, up to the cap, or saves its body.
    void collect(const QByteArray& bytes);
    // Room for the whole reply, when the header block in its first bytes tells its length.
    void reserveForReply(const QByteArray& firstBytes);
    // The header and the body it announces, from a reply's first bytes; 0 when they do not tell.
    static qint64 expectedReplySize(const QByteArray& firstBytes);
    bool saving() const { return !outputFile_.isEmpty(); }
    bool replyStarted() const { return head_ != Head::Reading || !raw_.isEmpty(); }
    // Forgets the reply of the last connection, and drops what was saved of it.
    void clearReply();
    // Saving: holds the header block until it ends, then writes the body.
    void saveBody(const QByteArray& bytes);
    // The start of a reply that is, or may yet become, "HTTP/".
    static bool looksLikeStatusLine(QByteArrayView reply);
    // How the body is delimited, by its header block.
    void takeHead(QByteArrayView header);
    void startBody(const PageFormatter::Split& split);
    void writeBody(QByteArrayView bytes);
    void finishSaving();
    QString writeFailureText(const FileWriter::Result& failure) const;
    // Shown: what saving tells of the whole reply, read at its end from the bytes kept.
    void measureReply();
    // The body has come to its end: the length its header block announces,
    // the last chunk, or without either an orderly close.
    bool bodyWhole() const;
    // Why the reply is not the whole page (how much of it came); empty when it is.
    QString incompleteText() const;
    // Fails the command with `text`: under the page shown, or, saving, in a message.
    void reportIncomplete(const QString& text);
    // Ends the session on the next turn of the event loop, from inside a read.
    void endSoon();
    void startTls();
    void onTunnelReply(const QByteArray& bytes);
    // Once a reply has come whole: asks for the page it redirects to, when
    // redirects are followed and the chain is neither too long nor a loop.
    void followRedirect();
    // Takes `url` as the page to fetch next; false (with the refusal shown) when it cannot be.
    bool takeTarget(const QString& url);
    // The "response" record of the reply to the page asked for last, from its
    // header block; `redirect` is where it sends the command on, when followed.
    QJsonObject responseFields(const QByteArray& header, const QString& redirect) const;
    // The "file" record of a body saved with --output.
    void reportSaved(qint64 bytes);

    GetUrlPageView* getUrlView_ = nullptr;
    bool showHeaders_ = false;
    bool firstActivation_ = false;
    int accessType_ = 0;
    QString proxyHost_;
    quint16 proxyPort_ = 80;
    QString newsUrl_;
    QString faqUrl_;
    GetUrlRequest::Target target_;
    QString routeHost_; // where the connection for target_ goes: its host or the proxy
    bool viaProxy_ = false;
    bool followRedirects_ = false;
    // The pages asked for by this command, normalized, the first one first.
    QStringList fetched_;
    // The header blocks of the redirects followed, as the full text shows them.
    QString redirectHeaders_;
    // What the bytes on the connection are: the reply itself, the proxy's
    // answer to CONNECT, or TLS records.
    enum class Link { Plain, Tunnel, Tls };
    Link link_ = Link::Plain;
    QByteArray tunnelReply_;
    QByteArray request_;
    TlsChannel tls_;
    QByteArray raw_;
    qint64 byteCount_ = 0;
    qint64 expectedBytes_ = 0; // of the reply under way, 0 when not known
    bool capped_ = false;
    qsizetype maxRawBytes_ = kMaxRawBytes;
    QString fullText_;
    QString plainText_;
    QString outputFile_;
    qint64 bytesWritten_ = 0;
    // Saving: the body so far goes here, raw_ keeping only the header block.
    StreamedFile saved_;
    // Where the reply stands: in its header block, in its body, or failed by
    // a header block past kMaxHeaderBytes.
    enum class Head { Reading, Body, TooLong };
    Head head_ = Head::Reading;
    bool chunked_ = false;
    ChunkedDecoder unchunker_;
    qint64 contentLength_ = -1; // -1: none given
    qint64 bodyBytes_ = 0;      // of the body as received
    qint64 bytesSaved_ = 0;     // of the body as saved, its chunked coding undone
    bool redirecting_ = false;  // saving: the reply is a redirect that is followed
    bool closedByServer_ = false;
    bool failed_ = false; // an error or a time-out ended this reply
};
