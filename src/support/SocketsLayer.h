#pragma once

// Starting and stopping the sockets layer, in the manner of WSAStartup and
// WSACleanup. POSIX sockets need no start-up, so this fills the start-up data
// and checks the requested version; tests can make start-up fail instead.

#include "support/SocketsStartupData.h"

#include <cstdint>
#include <optional>

// String ids of the texts that the page starting the layer shows when it fails.
inline constexpr int kTextSocketsNotFound = 57451;   // "Windows Sockets DLL not found."
inline constexpr int kTextSocketsVersionOld = 57452; // "Windows Sockets DLL version 1.1 or newer not found."

class SocketsLayer {
public:
    // Version words: low byte major, high byte minor.
    static constexpr std::uint16_t kVersion11 = 0x0101;
    static constexpr int kMaxUdpDatagram = 65507;

    // Grants version 1.1 to a request for 1.1 or newer and fills `out`.
    // Returns 0, or WSAVERNOTSUPPORTED for a request older than 1.1 (then `out`
    // is left alone). A failure is also the thread's last sockets error.
    int startup(std::uint16_t requestedVersion, SocketsStartupData& out);

    // Returns 0, or WSANOTINITIALISED when this object has not been started.
    int cleanup();

    bool isStarted() const { return started_; }

    // Makes startup() return `errorCode` (when nonzero, without filling the
    // data), or succeed with `grantedVersion` in place of 1.1.
    void setInjectedStartupResult(int errorCode, std::uint16_t grantedVersion = kVersion11);
    void clearInjectedStartupResult() { injected_.reset(); }

private:
    struct Injected {
        int errorCode;
        std::uint16_t grantedVersion;
    };

    static void fillPlatformData(SocketsStartupData& out);

    std::optional<Injected> injected_;
    bool started_ = false;
};
