#pragma once

#include "app/ToolPage.h"
#include "wsinfo/DatabaseScan.h"

#include <array>

// The Database Tests tab: lists the services database port by port for TCP and
// UDP, or the protocols database number by number. Each choice keeps the output
// of its last run; the pane shows the current choice's. A run's lines belong to
// the choice it started with, also when the user switches choices while it
// runs: the pane then shows the other choice's output, and the run's lines again
// once its choice is back.
class CDatabaseTest : public ToolPage {
    Q_OBJECT
public:
    enum Choice { Services = 0, Protocols = 1 };

    // Control ids.
    static constexpr int kResultsId = 1001;
    static constexpr int kStatusId = 1015;
    static constexpr int kStopId = 1020;
    static constexpr int kServicesRadioId = 1264;
    static constexpr int kProtocolsRadioId = 1265;
    static constexpr int kAnalyzeId = 1266;
    static constexpr int kHelpLinkId = 1282;

    struct Text {
        static constexpr const char* kPurpose =
            "Tests the TCP/IP Services or Protocols Database Translation Capabilities.";
        static constexpr const char* kServicesRadio = "Test Services Database";
        static constexpr const char* kProtocolsRadio = "Test Protocols Database";
        static constexpr const char* kServicesIntro =
            "Press \"Analyze\" to test the socket services\r\n"
            "translation capabilities of your services\r\ndatabase. "
            "Tests ports 1-65535 both TCP and UDP.\r\n\r\n"
            "This function does NOT test for services\r\nrunning on ports.\r\n\r\n"
            "This may take several minutes-->\r\n\tpress \"stop\" to cancel.";
        static constexpr const char* kProtocolsIntro =
            "Press \"Analyze\" to test the socket protocols\r\n"
            "translation capabilities of your protocols\r\ndatabase.\r\n\r\n"
            "Checks protocols 0 - 255.\r\n";
        static constexpr const char* kServicesHeader =
            "Test of TCP/IP Services Database\r\n\r\nPort\tService Name\tProtocol Type\r\n";
        static constexpr const char* kProtocolsHeader =
            "Test of TCP/IP Protocols Database\r\n\r\nNumber\tName\tAlias\r\n";
        static constexpr const char* kLongName = "ERROR return string > 64 chars";
        static constexpr const char* kPortStatus = "Port: %1";
        static constexpr const char* kProtocolStatus = "Proto: %1";
        static constexpr const char* kInitialStatus = "Ready";
        static constexpr const char* kReady = "Ready.";                         // 15
        static constexpr const char* kAnalyzeToolTip = "Analyze Database.";     // 57534
        static constexpr const char* kStopToolTip = "Cancel current activity."; // 57348
        static constexpr const char* kSaveCaption = "Database Test";
    };

    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 65535;
    static constexpr int kLastProtocol = 255;
    // Longest service name shown, and longest protocol name kept.
    static constexpr int kMaxServiceName = 64;
    static constexpr int kMaxProtocolName = 1023;

    explicit CDatabaseTest(AppContext& app, QObject* parent = nullptr);

    Choice choice() const { return choice_; }
    // A radio button: shows the choice's last output, or its intro text.
    void setChoice(Choice choice);
    // Analyze: runs the test of the current choice; nothing while one runs.
    void analyze();
    // Stop: the run ends; its lines so far stay.
    void stop();
    // The output of the choice's last run; empty before the first.
    const QString& resultOf(Choice choice) const { return outputs_[choice].text; }

    // The text a choice shows: its last output, or its intro text.
    static QString introText(Choice choice);
    // The line of one entry found, as the results show it.
    static QString entryLine(const DatabaseScan::Entry& entry);

    void onCreate() override;
    void onActivate() override;
    void onDefaultAction() override { analyze(); }
    void onSheetCommand(SheetCommand command) override;
    void onReset() override { stop(); }
    // Arguments: [--protocols].
    bool startCommandLine(const ToolArguments& args, QString* error) override;

    DatabaseScan& scan() { return scan_; }
    // The database of the last run and the entries it has listed.
    QJsonObject resultSummary() const override;

private:
    struct Output {
        bool ran = false;
        QString text;
    };

    void output(const QString& text);
    void onSlice(const QList<DatabaseScan::Entry>& entries, int sliceFirst, int sliceLast);
    void reportEntry(const DatabaseScan::Entry& entry);
    void finishRun();
    void setStatusText(const QString& text) { showStatusLine(kStatusId, text); }

    DatabaseScan scan_;
    Choice choice_ = Services;
    Choice runChoice_ = Services; // the choice of the run that goes on
    std::array<Output, 2> outputs_;
    int entriesListed_ = 0; // by the last run
};
