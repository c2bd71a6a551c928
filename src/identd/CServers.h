#pragma once

#include "app/HostHistory.h"
#include "app/PageBase.h"
#include "app/ResultsPane.h"
#include "identd/IdentConfig.h"

#include <QUrl>
#include <memory>

class IdentServer;
class IdentTabView;

// The IDENT Server tab: switches the server that the Name Server Lookup page
// runs on and off, edits its configuration and opens its log. On the command
// line (`lanterna identd`) it runs a server of its own in the foreground and
// prints each log line.
class CServers : public PageBase {
    Q_OBJECT
public:
    enum Control {
        EnableIdent = 1262,
        Configure = 1264,
        EditLog = 1276,
        HelpLink = 1296,
        // Why the server is not running, with the fix: one line under the check box.
        StartFailure = 1297,
    };
    static constexpr const char* kHistoryFile = "identcfg.dat";

    explicit CServers(AppContext& app, QObject* parent = nullptr);
    ~CServers() override;

    // The view must outlive the page's use of it; null detaches.
    void attachIdentView(IdentTabView* view) { identView_ = view; }
    // The command line's standard output, where the log lines go.
    void attachResultsView(ResultsPaneView* view) override { log_.attachView(view); }

    void onCreate() override;
    // The check box shows whether the server runs, and the line why not.
    void onActivate() override;
    void onReset() override;
    bool isBusy() const override;
    // `lanterna identd [--port N]`: runs until stopped.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // The command line's server: its port, the requests it answered and refused, its errors.
    QJsonObject resultSummary() const override;

    void onEnableClicked(bool checked);
    void onConfigure();
    void onEditLog();

    // The configuration as the server reads it at each request.
    IdentConfig config() const;
    // The dialog's OK: the name trimmed ("user" when empty) and recorded in the
    // history, then every value written.
    void applyConfig(const IdentConfig& values);

    const HostHistory& userNames() const { return userNames_; }
    QUrl helpUrl() const;
    QString logFilePath() const;

private:
    IdentServer* server() const;
    void showServerState();

    HostHistory userNames_;
    ResultsPane log_;
    IdentTabView* identView_ = nullptr;
    std::unique_ptr<IdentServer> ownServer_; // the command line's
};
