#include "services/CGetURL.h"

#include "app/ToolArguments.h"

#include "app/AppContext.h"
#include "app/PageView.h"
#include "app/ResultFields.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "services/GetUrlPageView.h"
#include "services/GetUrlTexts.h"
#include "services/HttpReplyHead.h"
#include "services/PageFormatter.h"
#include "support/FileWriter.h"

#include <QJsonArray>

const ServiceSession::TabData CGetURL::kData{
    .tabIndex = TabCatalog::GetUrl,
    .port = GetUrlRequest::kHttpPort,
    .settingsSection = kSection,
    .defaultHost = kDefaultNewsUrl,
    .historyFile = "geturl.dat",
    .description = {0, ""},
    .commandToolTip = {57361, "Get a URL."},
    .commandLabel = "Get URL",
    .commandButtonId = 1048,
    .helpLinkId = 1286,
    .endMarker = "",
    .hostControlId = 1047,
    .statusControlId = 1004,
    .animationControlId = 1053,
    .resultsControlId = 1046,
    .writesLastQuery = false,
    .gettingHostByName = GetUrlTexts::kLookingUp,
    .connecting = GetUrlTexts::kContacting,
    .lookupStartError = GetUrlTexts::kLookupStartError,
    .sendError = GetUrlTexts::kSendError,
    .headerWhenConnected = false,
    .receiveBufferSize = 256 * 1024,
};

CGetURL::CGetURL(AppContext& app, QObject* parent) : ServiceSession(app, kData, parent)
{
    // A server gone silent has failed the reply as much as one that reset it.
    connect(this, &PageBase::commandEndedQuietly, this, [this](QuietEnd why) {
        if (why != QuietEnd::NoAddress)
            failed_ = true;
    });
}

// Gives the stored URL, or the default when none is stored. The default is then also written to
// the settings, so that the key exists there for the user to edit.
QString CGetURL::readUrlSetting(const char* key, const char* defaultUrl)
{
    const QString section = QString::fromLatin1(kSection);
    const QString url = app().settings().readText(section, QString::fromLatin1(key), QString());
    if (!url.isEmpty())
        return url;
    app().settings().writeText(section, QString::fromLatin1(key), QString::fromLatin1(defaultUrl));
    return QString::fromLatin1(defaultUrl);
}

void CGetURL::onCreate()
{
    ServiceSession::onCreate();
    const QString section = QString::fromLatin1(kSection);
    accessType_ = app().settings().readInt(SettingsCatalog::setting(kSection, kAccessTypeKey));
    proxyHost_ = app().settings().readText(section, QString::fromLatin1(kProxyHostKey), QString());
    proxyPort_ =
        static_cast<quint16>(app().settings().readInt(SettingsCatalog::setting(kSection, kProxyPortKey)));
    followRedirects_ = app().settings().readInt(SettingsCatalog::setting(kSection, kFollowRedirectsKey)) != 0;
    newsUrl_ = readUrlSetting(kNewsUrlKey, kDefaultNewsUrl);
    faqUrl_ = readUrlSetting(kFaqUrlKey, kDefaultFaqUrl);
    setHostText(newsUrl_);
    showHeaders_ = false;
    // Stays set until checkEntry or startCommandLine clears it, which lets onActivate protect the
    // URL just put into the entry.
    firstActivation_ = true;
    // The news page is fetched by itself only from a site the user has chosen:
    // the default one does not exist, and a first start sends nothing anywhere.
    if (newsUrl_ != QLatin1String(kDefaultNewsUrl))
        QMetaObject::invokeMethod(this, &CGetURL::onCommand, Qt::QueuedConnection);
    if (view())
        view()->setFocus(hostControlId());
}

void CGetURL::onActivate()
{
    if (!firstActivation_)
        return ServiceSession::onActivate();
    // Until the first command the URL entry keeps its URL: the AutoPaste text
    // is a host, which would replace the news page about to be fetched.
    const QString url = hostText();
    ServiceSession::onActivate();
    setHostText(url);
}

void CGetURL::onSheetCommand(SheetCommand command)
{
    if (isBusy())
        return;
    ServiceSession::onSheetCommand(command);
}

bool CGetURL::startCommandLine(const ToolArguments& args, QString*)
{
    applyTimeoutOption(args);
    showHeaders_ = args.has("headers");
    outputFile_ = args.value("output");
    firstActivation_ = false;
    setHostText(args.positionals().first());
    onCommand();
    return true;
}

// The URL is put into the entry at once, but the command runs from the event loop after the caller
// has returned, and reads the entry only then.
void CGetURL::fetch(const QString& url)
{
    setHostText(url);
    QMetaObject::invokeMethod(this, &CGetURL::onCommand, Qt::QueuedConnection);
}

void CGetURL::onWhatsNew()
{
    fetch(newsUrl_);
}

void CGetURL::onFaq()
{
    fetch(faqUrl_);
}

void CGetURL::onSetup()
{
    if (isBusy() || !getUrlView_)
        return;
    getUrlView_->runSetupDialog(*this);
}

QString CGetURL::checkSetup(int accessType, const QString& proxyHost, const QString& proxyPort)
{
    bool ok = false;
    // Parsed as int so that the range can be tested before narrowing: 70000 is refused here, while
    // a direct cast to quint16 would turn it into 4464. Text such as "80a" or an empty field
    // clears ok.
    const int port = proxyPort.trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        return QString::fromLatin1(GetUrlTexts::kPortRange).arg(0).arg(65535);
    // The host matters only for access type 1, the one that uses the proxy; the port must be valid
    // for the other types too, since applySetup stores it regardless.
    if (accessType == 1)
        return GetUrlRequest::splitHostPort(proxyHost.trimmed(), static_cast<quint16>(port)).refusal;
    return QString();
}

// Expects values that checkSetup has accepted and does not test them again. The host is trimmed
// here as it was for that check, so the stored text is the one that was checked.
void CGetURL::applySetup(int accessType, const QString& proxyHost, quint16 proxyPort)
{
    accessType_ = accessType;
    proxyHost_ = proxyHost.trimmed();
    proxyPort_ = proxyPort;
    const QString section = QString::fromLatin1(kSection);
    app().settings().writeText(section, QString::fromLatin1(kProxyHostKey), proxyHost_);
    app().settings().writeInt(section, QString::fromLatin1(kProxyPortKey), proxyPort_);
    app().settings().writeInt(section, QString::fromLatin1(kAccessTypeKey), accessType_);
}

void CGetURL::setFollowRedirects(bool follow)
{
    followRedirects_ = follow;
    app().settings().writeInt(QString::fromLatin1(kSection), QString::fromLatin1(kFollowRedirectsKey),
                              follow ? 1 : 0);
}

// Both views of the last reply are kept, so switching needs no new fetch. Before a reply has been
// formatted both are empty, and so is the pane.
void CGetURL::setShowHeaders(bool show)
{
    showHeaders_ = show;
    if (view())
        takeHostEntry();
    results().setText(show ? fullText_ : plainText_);
}

void CGetURL::refuse(const QString& text)
{
    reportError(0, text);
    if (!view())
        return;
    view()->beep();
    view()->messageBox(text, QString::fromLatin1(GetUrlTexts::kCaption), PageView::Icon::Stop);
}

bool CGetURL::checkEntry(QString* targetHost)
{
    firstActivation_ = false;
    bytesWritten_ = 0;
    fullText_.clear();
    plainText_.clear();
    redirectHeaders_.clear();
    fetched_.clear();
    viaProxy_ = accessType_ == 1;
    if (!takeTarget(hostText()))
        return false;
    // A file that cannot be written fails the command before anything is asked.
    if (saving()) {
        if (const FileWriter::Result opened = saved_.open(outputFile_); !opened) {
            refuse(writeFailureText(opened));
            return false;
        }
    }
    *targetHost = routeHost_;
    byteCount_ = 0;
    return true;
}

bool CGetURL::takeTarget(const QString& url)
{
    target_ = GetUrlRequest::parse(url);
    if (!target_.refusal.isEmpty()) {
        refuse(target_.refusal);
        return false;
    }
    const GetUrlRequest::Route route =
        GetUrlRequest::route(target_, viaProxy_ ? std::optional(proxyHost_) : std::nullopt, proxyPort_);
    if (!route.refusal.isEmpty()) {
        refuse(QStringLiteral("Proxy: ") + route.refusal);
        return false;
    }
    fetched_ << GetUrlRequest::normalized(url);
    setServicePort(route.port);
    routeHost_ = route.host;
    clearReply();
    return true;
}

void CGetURL::onServerClosed()
{
    closedByServer_ = true;
    if (followRedirects_ && !capped_)
        followRedirect();
}

void CGetURL::followRedirect()
{
    const PageFormatter::Split split = PageFormatter::splitHeader(raw_);
    const QByteArray header = raw_.left(split.headerEnd);
    const QString next = GetUrlRequest::redirectTarget(fetched_.last(), header);
    if (next.isEmpty())
        return;
    // A chain that goes no further fails the command: the page asked for never
    // came. The window still shows the last reply, so the user sees where it
    // pointed; a saved one is dropped.
    QString refusal;
    if (fetched_.contains(next))
        refusal = QString::fromLatin1(GetUrlTexts::kRedirectLoop).arg(next);
    else if (fetched_.size() > kMaxRedirects)
        refusal = QString::fromLatin1(GetUrlTexts::kTooManyRedirects).arg(kMaxRedirects);
    if (!refusal.isEmpty()) {
        noteFailure();
        return refuse(refusal);
    }
    const QString headerText = PageFormatter::cleanText(QString::fromLatin1(raw_.left(split.bodyStart)));
    const QJsonObject response = responseFields(header, next);
    if (!takeTarget(next))
        return noteFailure();
    reportResult(QStringLiteral("response"), response);
    redirectHeaders_ += headerText;
    connectAgain(routeHost_, servicePort());
}

QByteArray CGetURL::buildRequest()
{
    setStatusText(GetUrlTexts::kSending);
    results().setText(QString());
    fullText_.clear();
    plainText_.clear();
    clearReply();
    // Through the proxy an https page is asked for inside a tunnel, in the
    // form a server expects.
    request_ = GetUrlRequest::build(target_, viaProxy_ && !target_.secure);
    if (!target_.secure) {
        link_ = Link::Plain;
        return request_;
    }
    if (viaProxy_) {
        link_ = Link::Tunnel;
        tunnelReply_.clear();
        return GetUrlRequest::connectRequest(target_);
    }
    startTls();
    return tls_.takeOutgoing();
}

// The handshake names target_.host and not routeHost_, because through a tunnel the connection
// goes to the proxy while the TLS peer is still the web server.
void CGetURL::startTls()
{
    link_ = Link::Tls;
    // The request waits in the channel until the handshake is done.
    tls_.start(target_.host);
    tls_.write(request_);
}

void CGetURL::onTunnelReply(const QByteArray& bytes)
{
    tunnelReply_ += bytes;
    const qsizetype end = tunnelReply_.indexOf("\r\n\r\n");
    if (end < 0) {
        if (tunnelReply_.size() > kMaxHeaderBytes) {
            showError(QString::fromLatin1(GetUrlTexts::kHeaderTooLong).arg(kMaxHeaderBytes));
            endSoon();
        }
        return;
    }
    const QByteArray statusLine = tunnelReply_.left(tunnelReply_.indexOf("\r\n"));
    if (!statusLine.startsWith("HTTP/") || statusLine.mid(statusLine.indexOf(' ') + 1, 3) != "200") {
        // The proxy's own page says why: it is the reply.
        link_ = Link::Plain;
        collect(std::exchange(tunnelReply_, QByteArray()));
        return;
    }
    const QByteArray rest = tunnelReply_.mid(end + 4);
    tunnelReply_.clear();
    startTls();
    sendBytes(tls_.takeOutgoing());
    if (!rest.isEmpty())
        onReceived(rest);
}

void CGetURL::onReceived(const QByteArray& bytes)
{
    if (link_ == Link::Plain)
        return collect(bytes);
    if (link_ == Link::Tunnel)
        return onTunnelReply(bytes);
    tls_.receive(bytes);
    if (const QByteArray out = tls_.takeOutgoing(); !out.isEmpty())
        sendBytes(out);
    collect(tls_.takePlain());
    if (tls_.error().isEmpty() || failed_)
        return;
    const QString text = QStringLiteral("TLS error: ") + tls_.error();
    endSoon();
    if (!replyStarted())
        return showError(text);
    // A record that does not decrypt cuts the reply short where it is; whether
    // that lost any of the page, the reply's own length tells.
    failed_ = true;
    setStatusText(text);
    reportError(0, text);
}

// The queued call compares session numbers because the session may end, and another begin, before
// it runs; without the check it could stop the new one.
void CGetURL::endSoon()
{
    QMetaObject::invokeMethod(
        this,
        [this, serial = sessionSerial()] {
            if (serial == sessionSerial() && isBusy())
                onStop();
        },
        Qt::QueuedConnection);
}

void CGetURL::collect(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (byteCount_ == 0)
        expectedBytes_ = expectedReplySize(bytes);
    byteCount_ += bytes.size();
    setStatusText(bytesReadText());
    // Of the header and the Content-Length it announces; without one, only that bytes come.
    showProgress({WorkProgress::Unit::Bytes, byteCount_,
                  expectedBytes_ > 0 ? std::max(expectedBytes_, byteCount_) : 0, std::nullopt});
    if (saving())
        return saveBody(bytes);
    if (capped_)
        return;
    if (raw_.isEmpty())
        reserveForReply(bytes);
    const qsizetype room = maxRawBytes_ - raw_.size();
    raw_.append(bytes.constData(), std::min(room, bytes.size()));
    if (bytes.size() <= room)
        return;
    // What came so far is kept and shown; the session ends here rather than
    // let an endless reply take all memory.
    capped_ = true;
    reportError(GetUrlTexts::kMemoryException.id, GetUrlTexts::kMemoryException.toString());
    if (view())
        view()->messageBox(GetUrlTexts::kMemoryException.toString(),
                           QString::fromLatin1(GetUrlTexts::kCaption), PageView::Icon::Stop);
    endSoon();
}

void CGetURL::reserveForReply(const QByteArray& firstBytes)
{
    if (const qint64 expected = expectedReplySize(firstBytes); expected > 0)
        raw_.reserve(static_cast<qsizetype>(std::min<qint64>(expected, maxRawBytes_)));
}

qint64 CGetURL::expectedReplySize(const QByteArray& firstBytes)
{
    const PageFormatter::Split split = PageFormatter::splitHeader(firstBytes);
    const qint64 length = PageFormatter::contentLength(QByteArrayView(firstBytes).first(split.headerEnd));
    return split.bodyStart > 0 && length > 0 ? split.bodyStart + length : 0;
}

void CGetURL::clearReply()
{
    raw_.clear();
    capped_ = false;
    head_ = Head::Reading;
    chunked_ = false;
    unchunker_ = ChunkedDecoder();
    contentLength_ = -1;
    bodyBytes_ = 0;
    bytesSaved_ = 0;
    redirecting_ = false;
    closedByServer_ = false;
    failed_ = false;
}

bool CGetURL::looksLikeStatusLine(QByteArrayView reply)
{
    const QByteArrayView version("HTTP/");
    return reply.size() < version.size() ? version.startsWith(reply) : reply.startsWith(version);
}

void CGetURL::saveBody(const QByteArray& bytes)
{
    if (head_ == Head::Body)
        return writeBody(bytes);
    if (head_ == Head::TooLong)
        return;
    raw_ += bytes;
    if (!raw_.startsWith('H'))
        return startBody({});
    const PageFormatter::Split split = PageFormatter::splitHeader(raw_);
    // A CR at the very end may be the first half of the CR LF that ends the block.
    const bool ended = split.bodyStart > 0 && (split.bodyStart < raw_.size() || !raw_.endsWith('\r'));
    if (ended && split.headerEnd <= kMaxHeaderBytes)
        return startBody(split);
    if (raw_.size() <= kMaxHeaderBytes)
        return;
    // Text that only begins with "H" is a reply without a header block; a
    // status line without an end in sight is not read any further.
    if (!looksLikeStatusLine(raw_))
        return startBody({});
    head_ = Head::TooLong;
    endSoon();
}

void CGetURL::takeHead(QByteArrayView header)
{
    chunked_ = PageFormatter::isChunked(header);
    contentLength_ = PageFormatter::contentLength(header);
}

void CGetURL::startBody(const PageFormatter::Split& split)
{
    head_ = Head::Body;
    const QByteArray header = raw_.left(split.headerEnd);
    takeHead(header);
    // The body of a redirect that is followed is not the page: the page it
    // points to is saved instead, and if the chain ends there, nothing is.
    redirecting_ = followRedirects_ && !GetUrlRequest::redirectTarget(fetched_.last(), header).isEmpty();
    const QByteArray body = raw_.mid(split.bodyStart);
    raw_.truncate(split.bodyStart);
    writeBody(body);
}

void CGetURL::writeBody(QByteArrayView bytes)
{
    bodyBytes_ += bytes.size();
    if (redirecting_)
        return;
    QByteArray plain;
    if (chunked_) {
        unchunker_.decode(bytes, &plain);
        // Nothing after a broken size line can be read as the page.
        if (unchunker_.broken())
            endSoon();
    }
    const QByteArrayView decoded = chunked_ ? QByteArrayView(plain) : bytes;
    bytesSaved_ += decoded.size();
    // Nothing more can be saved: the session need not go on.
    if (!saved_.write(decoded))
        endSoon();
}

void CGetURL::measureReply()
{
    const PageFormatter::Split split = PageFormatter::splitHeader(raw_);
    if (split.bodyStart == 0 && looksLikeStatusLine(raw_))
        return;
    head_ = Head::Body;
    takeHead(QByteArrayView(raw_).first(split.headerEnd));
    const QByteArrayView body = QByteArrayView(raw_).sliced(split.bodyStart);
    bodyBytes_ = body.size();
    if (!chunked_)
        return;
    // Only whether the coding ends matters here; the data goes piece by piece.
    constexpr qsizetype kPiece = 1024 * 1024;
    QByteArray scratch;
    for (qsizetype at = 0; at < body.size() && !unchunker_.finished() && !unchunker_.broken(); at += kPiece) {
        unchunker_.decode(body.sliced(at, std::min(kPiece, body.size() - at)), &scratch);
        scratch.clear();
    }
}

void CGetURL::finishSaving()
{
    if (!replyStarted())
        return saved_.discard();
    if (head_ == Head::Reading) {
        // The reply ended before its header block did: a reply without one is
        // all body, a status line cut short is not a page.
        const PageFormatter::Split split = PageFormatter::splitHeader(raw_);
        if (split.bodyStart > 0 || !looksLikeStatusLine(raw_))
            startBody(split);
    }
    if (redirecting_)
        return saved_.discard();
    if (const QString cut = incompleteText(); !cut.isEmpty()) {
        // A reply cut short is not saved over what the file held.
        saved_.discard();
        return reportIncomplete(saved_.writesDirectly()
                                    ? cut
                                    : cut + u' ' +
                                          QString::fromLatin1(GetUrlTexts::kLeftAsItWas).arg(outputFile_));
    }
    if (const FileWriter::Result written = saved_.commit(); !written) {
        const QString text = writeFailureText(written);
        reportError(written.osError, text);
        noteFailure();
        if (view())
            view()->messageBox(text, QString::fromLatin1(GetUrlTexts::kCaption), PageView::Icon::Stop);
    } else {
        reportSaved(bytesSaved_);
    }
}

QString CGetURL::writeFailureText(const FileWriter::Result& failure) const
{
    return QStringLiteral("Could not write %1: %2").arg(outputFile_, failure.errorText);
}

bool CGetURL::bodyWhole() const
{
    if (chunked_)
        return unchunker_.finished();
    if (contentLength_ >= 0)
        return bodyBytes_ >= contentLength_;
    // A body without a length ends at the close; over TLS only a close_notify
    // tells that close from one an attacker forged.
    return closedByServer_ && !failed_ && (link_ != Link::Tls || tls_.closeNotified());
}

QString CGetURL::incompleteText() const
{
    switch (head_) {
    case Head::TooLong:
        return QString::fromLatin1(GetUrlTexts::kHeaderTooLong).arg(kMaxHeaderBytes);
    case Head::Reading:
        return QString::fromLatin1(GetUrlTexts::kHeaderCutShort);
    case Head::Body:
        break;
    }
    if (bodyWhole())
        return {};
    if (!chunked_ && contentLength_ >= 0)
        return QString::fromLatin1(GetUrlTexts::kIncompleteOf).arg(bodyBytes_).arg(contentLength_);
    return QString::fromLatin1(GetUrlTexts::kIncomplete).arg(bodyBytes_);
}

void CGetURL::reportIncomplete(const QString& text)
{
    reportError(0, text);
    noteFailure();
    if (saving()) {
        if (view())
            view()->messageBox(text, QString::fromLatin1(GetUrlTexts::kCaption), PageView::Icon::Stop);
        return;
    }
    // One line under the page, in both views.
    for (QString* shown : {&fullText_, &plainText_}) {
        if (!shown->isEmpty() && !shown->endsWith(QLatin1String("\r\n")))
            *shown += QLatin1String("\r\n");
        *shown += text;
    }
}

void CGetURL::presentError(const QString& text)
{
    failed_ = true;
    ServiceSession::presentError(text);
}

QString CGetURL::bytesReadText() const
{
    return QString::fromLatin1(GetUrlTexts::kBytesRead).arg(byteCount_);
}

void CGetURL::onSessionEnded()
{
    formatReply();
}

void CGetURL::formatReply()
{
    if (!raw_.isEmpty())
        reportResult(QStringLiteral("response"),
                     responseFields(raw_.left(PageFormatter::splitHeader(raw_).headerEnd), QString()));
    if (saving()) {
        // Saved as it came, like a download: the text is not shown as well.
        finishSaving();
    } else if (!raw_.isEmpty()) {
        setStatusText(GetUrlTexts::kFormatting);
        // Past the cap its own message has told that the page was cut.
        QString cut;
        if (!capped_) {
            measureReply();
            cut = incompleteText();
        }
        PageFormatter::Page page = PageFormatter::format(std::exchange(raw_, QByteArray()));
        fullText_ = redirectHeaders_.isEmpty() ? std::move(page.fullText) : redirectHeaders_ + page.fullText;
        plainText_ = std::move(page.plainText);
        if (!cut.isEmpty())
            reportIncomplete(cut);
        results().setText(showHeaders_ ? fullText_ : plainText_);
        reportResult(QStringLiteral("page"), {{QStringLiteral("text"), results().text()}});
    }
    setStatusText(ServiceTexts::kReady);
}

QJsonObject CGetURL::responseFields(const QByteArray& header, const QString& redirect) const
{
    const HttpReplyHead head = HttpReplyHead::parse(header);
    QJsonObject fields{{QStringLiteral("url"), fetched_.last()}};
    ResultFields::addStatus(fields, head.statusCode, head.statusText);
    QJsonArray headers;
    for (const auto& [name, value] : head.fields)
        headers.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
    fields.insert(QStringLiteral("headers"), headers);
    if (!redirect.isEmpty())
        fields.insert(QStringLiteral("redirect"), redirect);
    return fields;
}

void CGetURL::reportSaved(qint64 bytes)
{
    bytesWritten_ = bytes;
    reportResult(QStringLiteral("file"),
                 {{QStringLiteral("file"), outputFile_}, {QStringLiteral("bytes_written"), bytes}});
}

QJsonObject CGetURL::resultSummary() const
{
    QJsonObject summary = ServiceSession::resultSummary();
    // The reply's own bytes, as "bytes read." counts them, whatever TLS added on the wire.
    summary.insert(QStringLiteral("bytes_received"), byteCount_);
    summary.insert(QStringLiteral("url"), fetched_.isEmpty() ? QString() : fetched_.last());
    summary.insert(QStringLiteral("redirects"), std::max<qsizetype>(0, fetched_.size() - 1));
    if (!outputFile_.isEmpty()) {
        summary.insert(QStringLiteral("file"), outputFile_);
        summary.insert(QStringLiteral("bytes_written"), bytesWritten_);
    }
    return summary;
}
