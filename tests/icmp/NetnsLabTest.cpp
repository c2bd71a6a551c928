// The namespace labs of the ICMP tests clean up after a test that died: a new
// lab removes the namespaces of labs whose process has ended, and only those.
// The chain lab has the shape that the trace tests rely on.
#include "fixtures/NetnsLab.h"
#include "IcmpTestSupport.h"
#include "icmp/EchoStatus.h"
#include "icmp/PingOutcome.h"
#include "support/HostLookup.h"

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

std::uint32_t address(const QString& dotted)
{
    return HostLookup::parseDottedAddress(dotted).value_or(0);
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
    QString taggedName;
    {
        NetnsLab lab;
        ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
        ownName = lab.name("solo");
        for (const Case& c : cases)
            EXPECT_EQ(namespaceExists(c.name), c.kept) << c.name.toStdString();
        // A second lab of this process beside the first, with a tag of its own.
        NetnsLab tagged("second-");
        ASSERT_TRUE(tagged.add("solo")) << tagged.error().toStdString();
        taggedName = tagged.name("solo");
        EXPECT_NE(taggedName, ownName);
        EXPECT_TRUE(namespaceExists(ownName));
    }
    EXPECT_FALSE(namespaceExists(ownName));
    EXPECT_FALSE(namespaceExists(taggedName));

    for (const Case& c : cases)
        QProcess::execute("ip", {"netns", "delete", c.name});
    live.kill();
    live.waitForFinished();
}

TEST(NetnsLabTest, EachHopOfAChainAnswersFromItsEndTowardTheClient)
{
    if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.buildChainLab(3)) << lab.error().toStdString();
    SetClock clock;
    EchoService service(clock);
    {
        const auto inside = lab.enter("client");
        ASSERT_TRUE(inside->ok());
        ASSERT_EQ(service.open(), 0);
    }
    const std::uint32_t target = address(NetnsLab::chainHop(4));
    struct Case {
        std::uint32_t destination;
        int ttl;
        int answeringHop;
        std::uint32_t status;
    };
    const Case cases[] = {
        {target, 1, 1, EchoStatus::kTtlExpiredTransit},
        {target, 2, 2, EchoStatus::kTtlExpiredTransit},
        {target, 3, 3, EchoStatus::kTtlExpiredTransit},
        {target, 4, 4, EchoStatus::kSuccess},
        // Runs in a row: the routers' errors have no rate limit.
        {target, 2, 2, EchoStatus::kTtlExpiredTransit},
        {target, 2, 2, EchoStatus::kTtlExpiredTransit},
        // An address of the lab's range that no link has: the first router has no route.
        {address("10.201.200.1"), 64, 1, EchoStatus::kNetUnreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PingOutcome::dotted(c.destination).toStdString() + " TTL " + std::to_string(c.ttl));
        const auto reply = echoOnce(service, c.destination, 48, {c.ttl, 0, false}, 1000);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(PingOutcome::dotted(reply->address), NetnsLab::chainHop(c.answeringHop));
        EXPECT_EQ(reply->status, c.status) << EchoStatus::text(reply->status).toStdString();
    }
    // Nothing leads out of the lab: the client has no route beyond its range.
    const auto outside = echoOnce(service, address("10.202.0.1"), 48, {}, 200);
    ASSERT_TRUE(outside.has_value());
    EXPECT_FALSE(outside->answered);
    EXPECT_EQ(outside->status, EchoStatus::kNetUnreachable)
        << EchoStatus::text(outside->status).toStdString();
}

TEST(NetnsLabTest, ARateLimitedRouterOfAChainAnswersABurstThenAboutOnceASecond)
{
    if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.buildChainLab(2, {"r2"})) << lab.error().toStdString();
    SetClock clock;
    EchoService service(clock);
    {
        const auto inside = lab.enter("client");
        ASSERT_TRUE(inside->ok());
        ASSERT_EQ(service.open(), 0);
    }
    const std::uint32_t target = address(NetnsLab::chainHop(3));
    const auto answersOf = [&](int ttl, int count) {
        int answers = 0;
        for (int i = 0; i < count; ++i) {
            const auto reply = echoOnce(service, target, 48, {ttl, 0, false}, 200);
            answers += reply && reply->status == EchoStatus::kTtlExpiredTransit;
        }
        return answers;
    };
    EXPECT_EQ(answersOf(1, 10), 10);
    // The kernel's default: a burst of six, then the bucket fills by one a second.
    EXPECT_EQ(answersOf(2, 8), 6);
    EXPECT_LE(answersOf(2, 3), 1);
}
