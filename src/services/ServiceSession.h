#pragma once

#include "app/AppContext.h"
#include "app/ToolPage.h"
#include "services/ReceivedText.h"
#include "services/ServiceTexts.h"
#include "support/AsyncSocket.h"
#include "support/HostLookup.h"
#include "support/PageTimers.h"

#include <cstdint>

// A client tab that fetches one reply from a TCP service: it takes the host
// entry, records it, resolves the name off the UI thread, connects without
// blocking, optionally sends one request and copies the reply into the results
// pane chunk by chunk until the server closes. Every step runs on a socket or
// lookup event and returns, so Stop can always be pressed.
//
// A tab supplies its values as TabData and overrides the hooks below where its
// protocol differs (entry checks, request, header, how replies are shown, what
// follows a reply). An interactive tab keeps the session open instead: it
// talks over TCP or UDP, sends as the user types and has no receive timer.
class ServiceSession : public ToolPage {
    Q_OBJECT
public:
    static constexpr int kStopControlId = 1020;
    static constexpr int kAnimationControlId = 1050;
    static constexpr int kResultsControlId = 1001;
    static constexpr int kReceiveBufferSize = 4096;
    // The largest UDP payload IPv4 carries: a datagram session reads each
    // datagram whole, whatever the tab's receive buffer.
    static constexpr int kMaxDatagramSize = 65507;

    struct TabData {
        int tabIndex;                // caption, help page and command-line tool
        quint16 port;                // the protocol's well-known port
        const char* settingsSection; // holds "lastQuery"
        const char* defaultHost;     // "lastQuery" when absent
        const char* historyFile;     // history of the host entry
        NumberedText description;    // results text before the first command
        NumberedText commandToolTip; // tool tip of the command button
        const char* commandLabel;    // text of the command button
        int commandButtonId;
        int helpLinkId;
        // The button that ends a session.
        int stopButtonId = kStopControlId;
        const char* stopLabel = "Stop";
        NumberedText stopToolTip = ServiceTexts::kStopToolTip;
        const char* endMarker; // appended when the server closes
        NumberedText missingEntry = ServiceTexts::kHostMissing;
        int hostControlId = 1060;
        int statusControlId = 1011;
        int animationControlId = kAnimationControlId;
        int resultsControlId = kResultsControlId;
        // False for a tab whose entry is not a query to start from next time.
        bool writesLastQuery = true;
        // The session's status texts, where a tab words them its own way; a
        // "%s" in the first two is the host looked up or connected to.
        NumberedText gettingHostByName = ServiceTexts::kGettingHostByName;
        NumberedText connecting = ServiceTexts::kConnecting;
        // Shown as each chunk is read; a text of null keeps the status line as
        // it is, for a tab that shows its own progress there.
        NumberedText receiving = ServiceTexts::kReceiving;
        // "%s" is the sockets error; a text with two names the host looked up in the first.
        NumberedText lookupError = ServiceTexts::kLookupError;
        // When the lookup cannot start, and when a send fails; "%s" is the sockets error.
        NumberedText lookupStartError = ServiceTexts::kBareError;
        NumberedText sendError = ServiceTexts::kBareError;
        // False for a tab that writes its header at command time, so that the
        // connected step leaves the results as they are.
        bool headerWhenConnected = true;
        // False for a session that stays open however long the server is
        // silent: no receive timer ends it.
        bool receiveTimer = true;
        // False for a tab whose command, given during a session, is simply ignored.
        bool beepWhenBusy = true;
        // The texts of the other sockets failures, "%s" being the error.
        NumberedText socketError = ServiceTexts::kSocketError;
        NumberedText bindError = ServiceTexts::kBindError;
        NumberedText connectError = ServiceTexts::kConnectError;
        NumberedText receiveError = ServiceTexts::kReceiveError;
        // Shown as an error when the host's address is 0.0.0.0; null: the
        // session just ends.
        NumberedText addressZero = {0, nullptr};
        // True for a tab whose status line is its result: Stop neither shows
        // "Attempting cancellation..." nor moves the focus, and "Ready." only
        // replaces a progress text, so a result or an error stays shown.
        bool statusHoldsResult = false;
        // True for a UDP exchange of one request and one reply: an empty
        // datagram ends the session as a server's close does over TCP, and a
        // refused one (nothing listens there) with its error.
        bool oneDatagramReply = false;
        // The most one read takes. A tab that shows each chunk as it comes
        // keeps the small default; one that collects a large reply and shows
        // it at the end reads far more per event, which is what bounds its speed.
        int receiveBufferSize = kReceiveBufferSize;
    };

    enum class State { Idle, Resolving, Connecting, Sending, Waiting, Receiving };
    static constexpr int kReceiveTimerId = 1;
    static constexpr int kReceiveTimeoutMs = 60000;
    // The results keep this many bytes of a reply; the rest of an endless reply
    // is still read, a chunk per event, and only counted, so memory stays bounded.
    static constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;
    // What `--timeout` gives a command-line run when it is not given.
    static constexpr int kDefaultCommandLineTimeoutSeconds = 30;
    static constexpr int kMaxCommandLineTimeoutSeconds = 86400;

    ServiceSession(AppContext& app, const TabData& data, QObject* parent = nullptr);

    const TabData& tabData() const { return data_; }
    State state() const { return state_; }

    // The tab's command button.
    void onCommand();
    // Ends the session: the Stop button, the receive timer and reset.
    void onStop();
    // The button that ends a session was pressed; Stop unless the tab does more.
    virtual void onStopButton() { onStop(); }

    void onCreate() override;
    void onDefaultAction() override { onCommand(); }
    void onReset() override;
    // Arguments: [HOST]; without one the host entry keeps its last query.
    bool startCommandLine(const ToolArguments& args, QString* error) override;

    // The port to connect to; the protocol's port unless changed (tests use a free one).
    quint16 servicePort() const { return port_; }
    void setServicePort(quint16 port) { port_ = port; }
    // The most one datagram read takes (kMaxDatagramSize unless changed: tests
    // use less to see a datagram cut).
    void setDatagramBufferSize(int bytes) { datagramBufferSize_ = bytes; }
    // How long the session waits for more data after a chunk.
    void setReceiveTimeout(int ms) { receiveTimeoutMs_ = ms; }
    // How many bytes of a reply the results keep (kMaxReplyBytes unless changed).
    void setMaxReplyBytes(qint64 bytes) { maxReplyBytes_ = bytes; }
    // How long a session may run before the reply's first chunk; 0 (the
    // window's way) waits for as long as the server keeps the connection.
    void setFirstReplyTimeout(int ms) { firstReplyTimeoutMs_ = ms; }
    // Counts the sessions: an answer meant for one session can tell that it
    // has ended when this has moved on or the page is idle.
    std::uint64_t sessionSerial() const { return serial_; }
    // Whether the running (or last) session talks over UDP.
    bool datagramSession() const { return datagram_; }

    // "bytes_received" and "chunks": what the command's connections brought.
    QJsonObject resultSummary() const override;

signals:
    // The activity animation runs exactly while a session is active.
    void animationRunning(bool running);

protected:
    // Checks the trimmed host text and works out the host to connect to. On
    // failure it calls rejectEntry() and returns false. The default accepts any
    // text that is not empty and connects to the entry itself.
    virtual bool checkEntry(QString* targetHost);
    // Runs once the entry has been recorded in the history and as "lastQuery",
    // just before the session starts; it may still refuse (with rejectEntry())
    // or change the host to connect to. The default accepts.
    virtual bool checkRecordedEntry(QString* targetHost);
    // Beeps and shows `message` instead of starting a session; `code` as for showError().
    void rejectEntry(const QString& message, int code = 0);
    void rejectEntry(const NumberedText& message) { rejectEntry(message.toString(), message.id); }
    // Shows `text` as the error of this command (presentError()); the command
    // counts as failed. The "error" record carries `code` (the sockets error or
    // the text's own number, 0 for none) and `recordText`, which is `text`
    // unless the page shows its error elsewhere.
    void showError(const QString& text, int code = 0, const QString& recordText = QString());
    void showError(const NumberedText& text) { showError(text.toString(), text.id); }
    // The command counts as failed, though no error text replaced the reply
    // (the tab told of it in its own way).
    void noteFailure() { errorShown_ = true; }
    // Gives an "error" record of this command without showing anything, for
    // an error the tab tells in its own way (a message box).
    void reportError(int code, const QString& text) const;
    // Asked as each session starts: true to talk over a connected UDP socket
    // instead of TCP. Only the server's datagrams then arrive. A port that
    // nothing listens on answers with an ICMP port unreachable, which the
    // socket reports as a refused connection: that ends the session with the
    // tab's connect error, as a refused TCP connection does. Any other failed
    // receive, and an empty datagram, is passed over, so a session with a
    // silent server ends only by Stop. The default is TCP.
    virtual bool useDatagram() const { return false; }
    // The request sent once connected (may set a status text); empty: none.
    virtual QByteArray buildRequest() { return {}; }
    // Written into the results when connected, unless the tab's data says otherwise.
    virtual QString headerLine() const;
    // One received chunk; by default converted and shown with showReceived()
    // until the reply's first kMaxReplyBytes bytes are shown, then only counted.
    virtual void onReceived(const QByteArray& bytes);
    // Appends `text`, what the tab shows of the chunk being received, to the
    // results and reports it with reportChunk(). Of a datagram that the buffer
    // cut, a line follows that says so, and the record has "cut": true.
    void showReceived(const QString& text);
    // The record of a chunk shown: "text", "bytes" (of the chunk as read),
    // "address" and "port" of the server. By default a "chunk" record.
    virtual void reportChunk(QJsonObject fields) { reportResult(QStringLiteral("chunk"), fields); }
    // The status while a chunk is read; by default the tab's receiving text,
    // and none (the status line kept as it is) when that text is null.
    virtual QString receivingStatus() const { return data_.receiving.toString(); }
    // The connection is up and the request, if any, has gone: the session now
    // waits for data, with "Host contacted. Waiting for reply..." shown.
    virtual void onConnectionOpen() {}
    // The server closed the connection; by default appends the end marker.
    virtual void onServerClosed();
    // The session has ended, in whatever way: the server closed, Stop, the
    // receive timer or a failure. The page is idle again.
    virtual void onSessionEnded() {}

    // Sends `bytes` on the open connection of a running session, all of them:
    // what the socket cannot take now goes once it is writable. Over UDP the
    // bytes are one datagram (empty ones too), sent at once or, when the socket
    // has no room, dropped as the network might drop it. False when there is
    // no connection (nothing is sent) or the send failed, which ends the
    // session with its text.
    bool sendBytes(const QByteArray& bytes);
    // True while a session's connection is up (or, over UDP, its socket open).
    bool connectionOpen() const;
    // Holds the reply where it is (no reading, no close seen) until resumed,
    // for example while the user answers a question of the server.
    void pauseReading();
    void resumeReading();
    // From onServerClosed(): the same command goes on with another connection,
    // to `targetHost` on `port`, and the results stay.
    void connectAgain(const QString& targetHost, quint16 port);
    // An error text ends the session; by default it replaces the results.
    virtual void presentError(const QString& text) { results().setErrorText(text); }
    // Bounds the wait for the first chunk by the "--timeout" seconds of `args`,
    // or `defaultSeconds` when it is not given.
    void applyTimeoutOption(const ToolArguments& args,
                            int defaultSeconds = kDefaultCommandLineTimeoutSeconds);
    // After applyTimeoutOption(), for a tab without a receive timer: the same
    // limit bounds each wait for the next chunk too, so that a command whose
    // server stops part way ends.
    void boundEveryChunkWait()
    {
        receiveTimeoutMs_ = firstReplyTimeoutMs_;
        everyChunkBounded_ = true;
    }

    // Received bytes as text with CR LF line ends (UTF-8 and CR LF pairs are
    // carried across chunks).
    QString convertReceived(const QByteArray& bytes);
    // What the text decoder still holds when the reply has ended.
    QString finishReceivedText();
    void setStatusText(const NumberedText& text) { setStatusText(text.toString()); }
    void setStatusText(const QString& text) { showStatusLine(data_.statusControlId, text); }
    // `text` with the host to connect to for its "%s".
    QString withTargetHost(const NumberedText& text) const;
    // The address (host byte order) and port of the running or last connection.
    quint32 remoteAddress() const { return remoteAddress_; }
    quint16 connectPort() const { return connectPort_; }

private:
    bool takeEntry();
    void startSession(const QString& targetHost, quint16 port);
    void startResolving(const QString& targetHost);
    void onLookupFinished(std::uint64_t id, int error, const HostEntry& entry);
    void onHostResolved(int error, const HostEntry& entry);
    void onSocketEvent(qintptr handle, int event, int error);
    void onConnected(qintptr handle, int error);
    void onWritable(qintptr handle, int error);
    // Sends what is pending; false when that ended the session.
    bool sendPending();
    void startWaiting();
    // Asks for the events the session's state, held reads and pending bytes call for.
    void selectEvents();
    void onData(qintptr handle, int event, int error);
    void readChunk();
    // Counts a chunk read from the connection and hands it to onReceived().
    void receiveChunk(const QByteArray& bytes);
    void closePath();
    void onTimer(int id);

    void setActive(bool active);
    // "Ready.", over a progress text only where the status line holds results.
    void showReady();
    // `format` with the sockets text of `error` for its last "%s" (and the host
    // looked up for an earlier one).
    void showError(const NumberedText& format, int error);
    // Once the reply has ended: the line that tells how many bytes were not shown.
    void appendNotShownLine();
    void returnToIdle();
    void failConnecting();
    void dropSocket();

    TabData data_;
    quint16 port_;
    quint16 connectPort_ = 0; // of the connection under way
    int receiveTimeoutMs_ = kReceiveTimeoutMs;
    qint64 maxReplyBytes_ = kMaxReplyBytes;
    int firstReplyTimeoutMs_ = 0;
    qint64 shownBytes_ = 0;    // of this reply, in the results
    qint64 notShownBytes_ = 0; // of this reply, read past the bound
    qint64 receivedBytes_ = 0; // of this command, on all its connections
    int receivedChunks_ = 0;
    qint64 chunkBytes_ = 0; // of the chunk being received, until a record has it
    bool chunkCut_ = false; // the datagram being received was longer than the buffer
    int datagramBufferSize_ = kMaxDatagramSize;
    State state_ = State::Idle;
    bool errorShown_ = false;
    std::uint64_t serial_ = 0;   // counts commands, so a stale self-posted step is dropped
    std::uint64_t lookupId_ = 0; // 0: no lookup pending
    QString targetHost_;
    quint32 remoteAddress_ = 0;
    QByteArray pending_; // bytes to send once the socket takes them
    bool readsHeld_ = false;
    bool connectingAgain_ = false;
    bool datagram_ = false;
    // The receive timer runs though the tab has none (boundEveryChunkWait()).
    bool everyChunkBounded_ = false;
    AsyncSocket socket_;
    HostLookup lookup_{app().resolver};
    PageTimers timers_;
    ReceivedText receivedText_;
};
