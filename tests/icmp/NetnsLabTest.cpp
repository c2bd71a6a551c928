// The namespace labs of the ICMP tests clean up after a test that died: a new
// lab removes the namespaces of labs whose process has ended, and only those.
#include "fixtures/NetnsLab.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

bool namespaceExists(const QString& name)
{
    return QFile::exists("/run/netns/" + name);
}

bool addNamespace(const QString& name)
{
    return QProcess::execute("ip", {"netns", "add", name}) == 0;
}

} // namespace

TEST(NetnsLabTest, ANewLabRemovesTheNamespacesOfEndedProcessesOnly)
{
    if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QProcess live;
    live.start("sleep", {"30"});
    ASSERT_TRUE(live.waitForStarted());
    QProcess ended;
    ended.start("sleep", {"30"});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedId = ended.processId();
    const QString livePrefix = NetnsLab::namePrefix(live.processId());
    const QString endedPrefix = NetnsLab::namePrefix(endedId);
    ASSERT_FALSE(livePrefix.isEmpty());
    ASSERT_FALSE(endedPrefix.isEmpty());
    ended.kill();
    ASSERT_TRUE(ended.waitForFinished());
    EXPECT_TRUE(NetnsLab::namePrefix(endedId).isEmpty());

    struct Case {
        QString name;
        bool kept;
    };
    // A live process id with another start time is a reused id: its lab is gone.
    const QString reusedId = QString("lz%1.1-").arg(live.processId());
    const Case cases[] = {
        {livePrefix + "client", true},
        {endedPrefix + "client", false},
        {endedPrefix + "router", false},
        {reusedId + "dest", false},
        {"lzkeep-notalab", true},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(addNamespace(c.name)) << c.name.toStdString();

    QString ownName;
    {
        NetnsLab lab;
        ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
        ownName = lab.name("solo");
        for (const Case& c : cases)
            EXPECT_EQ(namespaceExists(c.name), c.kept) << c.name.toStdString();
    }
    EXPECT_FALSE(namespaceExists(ownName));

    for (const Case& c : cases)
        QProcess::execute("ip", {"netns", "delete", c.name});
    live.kill();
    live.waitForFinished();
}
