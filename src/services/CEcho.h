#pragma once

#include "services/EchoLedger.h"
#include "services/ServiceSession.h"

#include <QElapsedTimer>

// The Echo tab: an interactive session with an echo server (RFC 862) over TCP
// or UDP. Every change of the input box sends what was added at once; what the
// server sends back is appended to the response box. The session stays open
// until the user disconnects, the server closes or the tab is left.
class CEcho : public ServiceSession {
    Q_OBJECT
public:
    static const TabData kData;
    static constexpr int kInputId = 1003;
    static constexpr int kDisconnectId = 1185;
    static constexpr int kTcpId = 1169;
    static constexpr int kUdpId = 1170;
    static constexpr int kMaxInputLength = 1023;
    static constexpr NumberedText kConnected{132, "Connected to host."};
    static constexpr NumberedText kNotConnected{
        134, "Error: Not connected to a host.\r\nEnter a hostname and press connect."};
    static constexpr NumberedText kDisconnectToolTip{136, "Disconnect from a remote host's echo service."};

    explicit CEcho(AppContext& app, QObject* parent = nullptr);

    bool udp() const { return udp_; }
    // A protocol button; a running session ends first.
    void setUdp(bool udp);

    // Connect: does nothing (and does not beep) while a session runs.
    void onConnect();
    // Disconnect: the input box is disabled, then the session stops.
    void onStopButton() override;
    // The input box changed: sends what was added since the last send.
    void onInputChanged();

    void onCreate() override;
    void onDefaultAction() override { onConnect(); }
    void onDeactivate() override;
    void onReset() override;
    // Arguments: [--udp] [--timeout SECONDS] HOST TEXT. TEXT goes as if typed
    // and followed by Enter; the command ends once all of it has come back, or
    // when SECONDS pass without the next piece of it.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // Adds "bytes_sent".
    QJsonObject resultSummary() const override;

protected:
    bool useDatagram() const override { return udp_; }
    bool checkRecordedEntry(QString* targetHost) override;
    void onConnectionOpen() override;
    void onReceived(const QByteArray& bytes) override;
    // Each piece that comes back is an "echo" record: the chunk's fields with
    // "sent_text", the bytes it echoes, and its round trip "rtt_us"/"rtt_ms".
    void reportChunk(QJsonObject fields) override;

private:
    void setInputText(const QString& text);

    bool udp_ = false;
    QString sentText_;
    bool settingInput_ = false; // the page itself changes the input box
    EchoLedger ledger_;
    QElapsedTimer clock_; // times the round trips
    qint64 sentBytes_ = 0;
    // Command line: the text to send once connected, and how much of its echo is still due.
    QString commandLineText_;
    qint64 echoDue_ = 0;
};
