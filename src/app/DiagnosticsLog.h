#pragma once

#include <QDateTime>
#include <QString>

class AppContext;

// The diagnostics log "dx.log" in the data folder, switched on and off with Ctrl+L.
class DiagnosticsLog {
public:
    static constexpr const char* kFileName = "dx.log";

    // The entry written when the log is switched on (`activated`) or off at the
    // local time `now`, for example "Log activated: Fri, 18 Dec 2026 13:05:09".
    static QString entryText(bool activated, const QDateTime& now);

    // Appends the entry for the switch (no line end), flips app.diagnosticsLog and
    // returns how many times to beep: 2 when switched on, 1 when switched off.
    // A failed append does not stop the switch.
    static int toggle(AppContext& app, const QDateTime& now);
};
