#include "app/ToolCapabilities.h"

#include <QFile>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <thread>
#include <unistd.h>

namespace {
using Caps = ToolCapabilities;

// One "CapXxx:" mask of the calling thread, as the kernel shows it.
quint64 threadMask(const char* field)
{
    QFile status("/proc/thread-self/status");
    if (!status.open(QIODevice::ReadOnly))
        return ~quint64(0);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().toULongLong(nullptr, 16);
    }
    return ~quint64(0);
}

constexpr quint64 bit(int capability)
{
    return quint64(1) << capability;
}
} // namespace

// Capabilities belong to each thread: a thread of its own gives them up,
// and the test process keeps its own.
TEST(ToolCapabilities, KeepingOnlyOneAndDroppingItLeaveTheThreadNothing)
{
    if (::geteuid() != 0 || (threadMask("CapEff:") & bit(CAP_NET_RAW)) == 0)
        GTEST_SKIP() << "needs root with CAP_NET_RAW, to have capabilities to give up";
    struct Seen {
        int keepError = -1, dropError = -1;
        quint64 permitted = 0, effective = 0, inheritable = 0, bounding = 0, ambient = 0;
        quint64 afterDrop = 0;
    } seen;
    std::thread([&seen] {
        seen.keepError = Caps::keepOnly(Caps::NetRaw | Caps::SysTime);
        seen.permitted = threadMask("CapPrm:");
        seen.effective = threadMask("CapEff:");
        seen.inheritable = threadMask("CapInh:");
        seen.bounding = threadMask("CapBnd:");
        seen.ambient = threadMask("CapAmb:");
        seen.dropError = Caps::drop(Caps::NetRaw);
        seen.afterDrop = threadMask("CapPrm:") | threadMask("CapEff:");
    }).join();
    ASSERT_EQ(seen.keepError, 0);
    // CAP_SYS_TIME only where this process holds it (a container may not).
    const quint64 held = threadMask("CapPrm:");
    const quint64 kept = bit(CAP_NET_RAW) | (held & bit(CAP_SYS_TIME));
    EXPECT_EQ(seen.permitted, kept);
    EXPECT_EQ(seen.effective, kept);
    EXPECT_EQ(seen.inheritable, 0u);
    EXPECT_EQ(seen.ambient, 0u);
    EXPECT_EQ(seen.bounding, kept) << "root may lower the bounding set, so it does";
    EXPECT_EQ(seen.dropError, 0);
    EXPECT_EQ(seen.afterDrop, kept & ~bit(CAP_NET_RAW));
    EXPECT_EQ(threadMask("CapPrm:"), held) << "the test's own thread keeps its capabilities";
}
