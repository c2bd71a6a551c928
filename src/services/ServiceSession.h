#pragma once

#include "app/AppContext.h"
#include "app/ToolPage.h"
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
// protocol differs (entry check, request, header, how replies are shown).
class ServiceSession : public ToolPage {
    Q_OBJECT
public:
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
        const char* endMarker; // appended when the server closes
        NumberedText missingEntry = ServiceTexts::kHostMissing;
        int hostControlId = 1060;
        int statusControlId = 1011;
        // Status texts of the lookup, the connect and each chunk.
        NumberedText lookingUp = ServiceTexts::kGettingHostByName;
        NumberedText connecting = ServiceTexts::kConnecting;
        NumberedText receiving = ServiceTexts::kReceiving;
        // False for a tab that writes its header with the command: the connect
        // step then leaves the results alone.
        bool headerOnConnect = true;
    };

    enum class State { Idle, Resolving, Connecting, Sending, Waiting, Receiving };

    static constexpr int kStopControlId = 1020;
    static constexpr int kAnimationControlId = 1050;
    static constexpr int kResultsControlId = 1001;
    static constexpr int kReceiveBufferSize = 4096;
    static constexpr int kReceiveTimerId = 1;
    static constexpr int kReceiveTimeoutMs = 60000;
    // The results keep this many bytes of a reply; the rest of an endless reply
    // is still read, a chunk per event, and only counted, so memory stays bounded.
    static constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;

    ServiceSession(AppContext& app, const TabData& data, QObject* parent = nullptr);

    const TabData& tabData() const { return data_; }
    State state() const { return state_; }
    const QString& statusText() const { return statusText_; }

    // The tab's command button.
    void onCommand();
    // The Stop button; also ends the session on the receive timer and on reset.
    void onStop();

    void onCreate() override;
    void onDefaultAction() override { onCommand(); }
    void onReset() override;
    // Arguments: [HOST]; without one the host entry keeps its last query.
    bool startCommandLine(const QStringList& args, QString* error) override;

    // The port to connect to; the protocol's port unless changed (tests use a free one).
    quint16 servicePort() const { return port_; }
    void setServicePort(quint16 port) { port_ = port; }
    // How long the session waits for more data after a chunk.
    void setReceiveTimeout(int ms) { receiveTimeoutMs_ = ms; }
    // How many bytes of a reply the results keep (kMaxReplyBytes unless changed).
    void setMaxReplyBytes(qint64 bytes) { maxReplyBytes_ = bytes; }

signals:
    // The activity animation runs exactly while a session is active.
    void animationRunning(bool running);

protected:
    // Checks the trimmed host text and works out the host to connect to. On
    // failure it calls rejectEntry() and returns false. The default accepts any
    // text that is not empty and connects to the entry itself.
    virtual bool checkEntry(QString* targetHost);
    // Beeps and shows `message` instead of starting a session.
    void rejectEntry(const QString& message);
    // Runs once the entry is recorded in the history and as "lastQuery", before
    // the lookup; may change the host to connect to, or reject as checkEntry().
    virtual bool checkTarget(QString* /*targetHost*/) { return true; }
    // The results text of a failed lookup, from the text of the sockets error.
    virtual QString lookupErrorText(const QString& socketsError) const;
    // An error text ends the session; by default it replaces the results.
    virtual void presentError(const QString& text) { results().setText(text); }
    // The request sent once connected (may set a status text); empty: none.
    virtual QByteArray buildRequest() { return {}; }
    // Written into the results when connected.
    virtual QString headerLine() const;
    // One received chunk; by default converted and appended to the results
    // until the reply's first kMaxReplyBytes bytes are shown, then only counted.
    virtual void onReceived(const QByteArray& bytes);
    // The server closed the connection; by default appends the end marker.
    virtual void onServerClosed();

    // Sends `bytes` on the open connection of this session. A send that would
    // block goes out once the socket is writable; any other failure ends the
    // session with the error text. False when there is no connection.
    bool sendOnSession(const QByteArray& bytes);
    // While held, no chunk is read: what arrives waits in the socket (the
    // receive timer runs on). Releasing asks for the events again.
    void holdReads(bool held);
    // From onServerClosed(): the same command goes on with another connection,
    // to `targetHost` on `port`, and its results stay.
    void connectAgain(const QString& targetHost, quint16 port);
    // Counts the sessions: a reply that comes for an earlier one is dropped.
    std::uint64_t sessionSerial() const { return serial_; }

    // Received bytes as text with CR LF line ends (UTF-8 and CR LF pairs are
    // carried across chunks).
    QString convertReceived(const QByteArray& bytes);
    // What the text decoder still holds when the reply has ended.
    QString finishReceivedText();
    void setStatusText(const NumberedText& text) { setStatusText(text.toString()); }
    void setStatusText(const QString& text);

private:
    bool takeEntry();
    void startSession(const QString& targetHost, quint16 port);
    void startResolving(const QString& targetHost);
    void onLookupFinished(std::uint64_t id, int error, const HostEntry& entry);
    void onHostResolved(int error, const HostEntry& entry);
    void onSocketEvent(qintptr handle, int event, int error);
    void onConnected(qintptr handle, int error);
    void onData(qintptr handle, int event, int error);
    void readChunk();
    void flushPending();
    void askForData();
    void closePath();
    void onTimer(int id);

    void setActive(bool active);
    void showError(const QString& text);
    void showError(const NumberedText& text, int error);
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
    qint64 shownBytes_ = 0;    // of this reply, in the results
    qint64 notShownBytes_ = 0; // of this reply, read past the bound
    State state_ = State::Idle;
    QString statusText_;
    bool errorShown_ = false;
    std::uint64_t serial_ = 0;   // counts commands, so a stale self-posted step is dropped
    std::uint64_t lookupId_ = 0; // 0: no lookup pending
    quint32 remoteAddress_ = 0;
    AsyncSocket socket_;
    HostLookup lookup_{app().resolver};
    PageTimers timers_;
    QByteArray undecoded_; // the start of a character split between chunks
    bool afterCR_ = false; // the reply so far ends in a CR, whose LF may come next
    QByteArray pending_;   // sent once the socket is writable
    bool readsHeld_ = false;
    bool connectingAgain_ = false;
};
