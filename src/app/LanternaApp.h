#pragma once

#include "app/AppContext.h"
#include "support/SocketsLayer.h"

#include <QString>
#include <cstdint>
#include <functional>

class SettingsStore;
class PageView;

// The application object: brings the shared state up before the main window
// opens and releases what is left when it has closed.
class LanternaApp {
public:
    LanternaApp(SettingsStore& settings, const QString& dataFolder);

    AppContext& context() { return context_; }
    SocketsLayer& sockets() { return sockets_; }

    // Reads the shared preferences, records the data folder as "Preferences"/"path"
    // and asks for the operating-system code. False when start-up must end (code 0).
    bool startUp(const std::function<std::uint32_t()>& identifySystem);

    // Starts the sockets layer for the first tab. A failure beeps, shows its message
    // in a box and returns it for the tab's status line; success returns "".
    QString startSockets(PageView& firstTab);

    // Exit steps after the main window has closed.
    void shutDown();

    static const char* const kSocketsNotFoundText; // text 57451
    static const char* const kSocketsTooOldText;   // text 57452

private:
    AppContext context_;
    SocketsLayer sockets_;
    bool socketsStarted_ = false;
};
