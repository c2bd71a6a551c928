#pragma once

#include "services/FingerSetup.h"
#include "services/ServiceSession.h"

#include <memory>

class FingerPageView;

// The Finger tab: asks a finger server (RFC 1288) about one user or all users
// of a host, in the short or the verbose form, directly or through a finger
// proxy given in the query (user@host1@host2) or set up once.
class CFingerClient : public ServiceSession {
    Q_OBJECT
public:
    static const TabData kData;
    static constexpr const char* kSection = "Finger";
    static constexpr const char* kProxyHostKey = "ProxyHost";
    static constexpr int kVerboseId = 1010;
    static constexpr int kSetupId = 1021;
    static constexpr int kProxyLabelId = 1215;

    explicit CFingerClient(AppContext& app, QObject* parent = nullptr);

    void attachFingerView(FingerPageView* view) { fingerView_ = view; }

    // The verbose check box; not stored.
    bool verbose() const { return verbose_; }
    void setVerbose(bool verbose) { verbose_ = verbose; }
    bool useProxy() const { return useProxy_; }
    const QString& proxyHost() const { return proxyHost_; }

    void onCreate() override;
    void onSheetCommand(SheetCommand command) override;
    // Arguments: [--verbose] [--timeout SECONDS] QUERY.
    bool startCommandLine(const ToolArguments& args, QString* error) override;
    // The Setup button; does nothing while a query runs or the dialog is open.
    void onSetup();

protected:
    bool checkEntry(QString* targetHost) override;
    QByteArray buildRequest() override;

private:
    void showProxyLabel();

    FingerPageView* fingerView_ = nullptr;
    bool verbose_ = false;
    bool useProxy_ = false;
    QString proxyHost_;
    QString userPart_;
    std::unique_ptr<FingerSetup> setup_; // while the Setup dialog is open
};
