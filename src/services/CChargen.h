#pragma once

#include "services/ServiceSession.h"
#include "support/PageTimers.h"

// The Character Generator tab: reads a character generator (RFC 864) over TCP
// or UDP as a rough speed test of the connection. It shows the first
// characters that arrive and, once a second, the average rate; over UDP it
// keeps provoking replies with a short datagram. The session runs until Stop,
// the server's close or the tab being left.
class CChargen : public ServiceSession {
    Q_OBJECT
public:
    static const TabData kData;
    static constexpr int kStopId = 1168;
    static constexpr int kTcpId = 1169;
    static constexpr int kUdpId = 1170;
    static constexpr int kRateTimerId = 5;
    static constexpr int kProvokeTimerId = 25;
    static constexpr int kTimerPeriodMs = 1000;
    // A chunk is shown only while the results hold at most this many characters.
    static constexpr qsizetype kDisplayLimit = 1024;
    static constexpr const char* kProvoke = "gofigure";
    static constexpr NumberedText kReceivingFromServer{57414, "Receiving data from CHARGEN server."};
    static constexpr const char* kRate = "%1 chars/sec";
    static constexpr int kDefaultCommandLineSeconds = 5;
    static constexpr int kMaxCommandLineSeconds = 86400;

    explicit CChargen(AppContext& app, QObject* parent = nullptr);

    bool udp() const { return udp_; }
    // A protocol button; the choice stays locked while a session runs.
    void setUdp(bool udp);
    // Bytes received in this session, shown or not.
    quint64 byteCount() const { return byteCount_; }

    // The tab's message boxes, among them the empty Save To File message.
    QString caption() const override { return QStringLiteral("Chargen"); }
    void onDeactivate() override;
    // Arguments: [--udp] [--seconds N] HOST. Prints the header, the first
    // characters and the rate each second, and stops after N seconds (5)
    // with the rate of the whole run as the last line.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // Adds "protocol" and the rate of the whole run as the rate records give it.
    QJsonObject resultSummary() const override;

protected:
    bool useDatagram() const override { return udp_; }
    bool checkRecordedEntry(QString* targetHost) override;
    void onConnectionOpen() override;
    void onReceived(const QByteArray& bytes) override;
    void onSessionEnded() override;

private:
    void onTimer(int id);
    // "bytes", "seconds" (the seconds that brought data) and "bytes_per_second",
    // the figure the rate text shows.
    QJsonObject rateFields() const;

    bool udp_ = false;
    quint64 byteCount_ = 0; // 64 bits: a fast loopback stream passes 4 GB in seconds
    quint32 tickCount_ = 0;
    PageTimers timers_;
    int commandLineSeconds_ = 0; // 0: the window's session, which runs until Stop
    int secondsRun_ = 0;
};
