/*
 * Checks the requested version, fills the start-up data from the kernel release and the descriptor
 * limit, and records that the layer is started. The record is a flag, not a count, so one
 * cleanup() ends any number of startups.
 */
#include "support/SocketsLayer.h"

#include "support/SocketsError.h"

#include <climits>
#include <sys/resource.h>
#include <sys/utsname.h>

namespace {

int versionMajor(std::uint16_t version)
{
    return version & 0xFF;
}

int versionMinor(std::uint16_t version)
{
    return version >> 8;
}

bool isOlderThan11(std::uint16_t version)
{
    // 0x0001 is version 1.0 and too old; 0x0002 is 2.0 and passes.
    return versionMajor(version) < 1 || (versionMajor(version) == 1 && versionMinor(version) < 1);
}

int openFileLimit()
{
    rlimit limit{};
    // No limit, a failed call and a value too large for int all give INT_MAX, so the cast below
    // can't overflow.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > INT_MAX)
        return INT_MAX;
    return static_cast<int>(limit.rlim_cur);
}

QString kernelRelease()
{
    utsname names{};
    if (uname(&names) != 0)
        return QStringLiteral("(unknown release)");
    return QString::fromLocal8Bit(names.release);
}

} // namespace

void SocketsLayer::fillPlatformData(SocketsStartupData& out)
{
    out.highVersion = kVersion11;
    out.description =
        QStringLiteral("Lanterna sockets layer on Linux %1 (POSIX sockets)").arg(kernelRelease());
    out.systemStatus = QStringLiteral("Running.");
    out.maxSockets = openFileLimit();
    out.maxUdpDatagram = kMaxUdpDatagram;
    out.vendorInfo.clear();
}

int SocketsLayer::startup(std::uint16_t requestedVersion, SocketsStartupData& out)
{
    int result = 0;
    std::uint16_t granted = kVersion11;
    // An injected result skips the version check, so with error 0 even a 1.0 request succeeds.
    if (injected_) {
        result = injected_->errorCode;
        granted = injected_->grantedVersion;
    } else if (isOlderThan11(requestedVersion)) {
        result = WSAVERNOTSUPPORTED;
    }
    // A refused start leaves started_ as it was.
    if (result != 0) {
        setLastSocketsError(result);
        return result;
    }
    fillPlatformData(out);
    out.version = granted;
    started_ = true;
    return 0;
}

int SocketsLayer::cleanup()
{
    if (!started_) {
        setLastSocketsError(WSANOTINITIALISED);
        return WSANOTINITIALISED;
    }
    started_ = false;
    return 0;
}

void SocketsLayer::setInjectedStartupResult(int errorCode, std::uint16_t grantedVersion)
{
    // Applies to each later startup() until it is cleared or replaced.
    injected_ = Injected{errorCode, grantedVersion};
}
