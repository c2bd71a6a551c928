#pragma once

#include "app/HostHistory.h"

#include <QString>

class AppContext;
class PageView;

// The Finger Setup dialog's values and checks: whether queries go through a
// finger proxy, and which, with the proxy hosts used before ("fingrprx.dat").
class FingerSetup {
public:
    static constexpr const char* kSection = "FingerSetup";
    static constexpr const char* kUseProxyKey = "UseProxy";
    static constexpr const char* kHistoryFile = "fingrprx.dat";
    static constexpr int kUseProxyId = 1213;
    static constexpr int kProxyHostId = 1214;

    // The dialog opens: the check box as stored, the proxy host that the page
    // has, the history loaded (a read error shows on `view`).
    FingerSetup(AppContext& app, const QString& proxyHost, PageView* view);

    // The stored "UseProxy".
    static bool readUseProxy(const AppContext& app);

    bool useProxy() const { return useProxy_; }
    const QString& proxyHost() const { return proxyHost_; }
    const HostHistory& history() const { return history_; }

    // OK with what the dialog shows. Empty when accepted: a proxy in use is
    // trimmed and recorded in the history, and "UseProxy" is written. Otherwise
    // the message that keeps the dialog open, with the focus in the proxy entry.
    QString accept(const QString& proxyEntry, bool useProxy);

private:
    AppContext& app_;
    bool useProxy_;
    QString proxyHost_;
    HostHistory history_;
};
