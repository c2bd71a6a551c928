#pragma once

#include "services/ServiceSession.h"
#include "services/TimeProtocol.h"
#include "support/PageTimers.h"

#include <cstdint>
#include <functional>

// The Time Sync tab: asks a time server for its clock by the Time protocol
// (RFC 868) over TCP or UDP or by SNTP, shows the server's time and the
// difference in the status line, and on TimeSync sets this computer's clock to
// the server's, but only from a reply that passed the protocol's checks. It has
// no results pane: the status line and the line under it (the SNTP server's
// info, or why an RFC 868 time may not set the clock) are its results.
class CTimeSync : public ServiceSession {
    Q_OBJECT
public:
    enum ServiceType { TimeTcp, TimeUdp, Sntp, ServiceTypeCount };

    static constexpr int kHostId = 1038;
    static constexpr int kServiceTypeIds[ServiceTypeCount] = {1253, 1254, 1255};
    static constexpr int kQueryId = 1256;
    static constexpr int kSyncId = 1257;
    static constexpr int kStatusId = 1004;
    static constexpr int kSntpInfoId = 1260;
    static constexpr int kMachineTimeId = 1251;
    static constexpr int kHelpLinkId = 1298;
    static constexpr int kClockTimerId = 1027;
    static constexpr int kClockPeriodMs = 200;
    static constexpr int kCommandLineTimeoutSeconds = 5;

    // Two public servers of a national time service (NIST) that answer both
    // the Time protocol and SNTP.
    static constexpr const char* kDefaultServers[2] = {"time-a-g.nist.gov", "time-b-g.nist.gov"};

    static const TabData kData;

    // Reads and sets the clock; tests put their own here so that no test
    // depends on, or changes, the machine's clock.
    struct Clock {
        std::function<std::int64_t()> nowUtcMs;    // UTC ms since 1970
        std::function<int(std::int64_t)> setUtcMs; // 0, or the errno of the failure
    };

    explicit CTimeSync(AppContext& app, QObject* parent = nullptr);

    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The port asked for `type` (37, 37 and 123 unless changed; tests use free ones).
    void setProtocolPort(ServiceType type, quint16 port) { ports_[type] = port; }

    int serviceType() const { return serviceType_; }
    // A radio button was clicked; the next command uses it.
    void setServiceType(int type);
    bool setClockFlag() const { return setClock_; }
    const QString& sntpInfoText() const { return sntpInfo_; }
    const QString& machineTimeText() const { return machineTime_; }

    // Query Time: ask the server and show the difference.
    void onQueryTime() { runQuery(false); }
    // TimeSync: the same, and the clock is set when the reply comes. During a
    // query it marks that query to set the clock.
    void onTimeSync() { runQuery(true); }

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    // Enter runs Query Time, the button drawn as the default: setting the clock
    // is a deliberate press of TimeSync, never the side effect of a key.
    void onDefaultAction() override { onQueryTime(); }
    // Closing the main window leaves a query to end with the program; on the
    // command line a stop signal still ends it.
    void onReset() override;
    void onSheetCommand(SheetCommand command) override;
    bool takesWhileBusy(SheetCommand command) const override { return command == SheetCommand::AutoPaste; }
    // Arguments: [--type tcp|udp|sntp] [--set-clock] HOST.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // Adds "protocol".
    QJsonObject resultSummary() const override;

signals:
    void serviceTypeChanged(int type);

protected:
    bool checkEntry(QString* targetHost) override;
    bool checkRecordedEntry(QString* targetHost) override;
    bool useDatagram() const override { return sessionType_ != TimeTcp; }
    void onConnectionOpen() override;
    void onReceived(const QByteArray& bytes) override;
    void onServerClosed() override;
    void onSessionEnded() override { setClock_ = false; }
    void presentError(const QString& text) override { setStatusText(text); }

private:
    void runQuery(bool setClock);
    // The time of the reply has been read; sets the clock if asked and
    // `verdict` allows, shows the time and `differenceSeconds` (server less
    // this computer: SNTP's shown delta, RFC 868's whole-second span), reports
    // them as a "time" record (`record` holds the protocol's own fields) and ends.
    void showServerTime(std::uint32_t timeValue, int milliseconds, double differenceSeconds,
                        QJsonObject record, TimeProtocol::Verdict verdict = TimeProtocol::Verdict::Usable);
    void setSntpInfo(const QString& text);
    void showMachineTime();
    void writeServiceType();

    Clock clock_;
    quint16 ports_[ServiceTypeCount] = {37, 37, 123};
    int serviceType_ = TimeTcp;
    int sessionType_ = TimeTcp; // of the running (or last) query
    bool setClock_ = false;
    double requestTime_ = 0; // T1, a clock reading
    // The request's transmit timestamp: random, so that only the server asked
    // can answer (it comes back as the originate timestamp), and telling the
    // server nothing about this computer's clock.
    std::uint64_t requestNonce_ = 0;
    // Seconds since 1970 at the start of the program's build day.
    std::int64_t buildUnixSeconds_ = 0;
    QByteArray timeBytes_; // of the RFC 868 reply, as they arrive
    QString sntpInfo_;
    QString machineTime_;
    PageTimers clockTimer_;
};
