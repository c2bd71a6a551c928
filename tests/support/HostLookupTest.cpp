/*
 * Tests HostLookup on two kinds of resolver. The system resolver needs known hosts and zones, so
 * its test is disabled in a plain run and is started by another test that runs this same program
 * again inside a resolver lab. The remaining lookup tests pass in a HeldResolver, whose gate keeps
 * the workers waiting until release, so that cancelling, destroying and pending states can be
 * checked without a race. Results arrive through the finished signal while waitUntil runs, and
 * ResultLog files them by lookup id.
 */
#include "support/HostLookup.h"

#include "fixtures/EventLoopWait.h"
#include "fixtures/ResolverLab.h"
#include "support/SocketsError.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr quint32 kLoopback = 0x7F000001;

struct Result {
    // -1 marks a result that was not filled in, since 0 means success.
    int error = -1;
    HostEntry entry;
};

// Collects the results of one HostLookup by id.
struct ResultLog {
    // The connected lambda holds a pointer to this log, so the log has to stay where it was built
    // while the lookup can still report.
    explicit ResultLog(HostLookup& lookup)
    {
        QObject::connect(&lookup, &HostLookup::finished,
                         [this](std::uint64_t id, int error, const HostEntry& entry) {
                             results[id] = {error, entry};
                         });
    }
    bool has(std::uint64_t id) const { return results.count(id) != 0; }
    std::map<std::uint64_t, Result> results;
};

// The system resolver, inside a resolver lab (its hosts file and zones are in
// ResolverLab.h); SystemResolverPassesItsTestsInsideTheLab starts them there.
class HostLookupSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so even a plain run with disabled
        // tests switched on does not depend on the machine's own hosts file.
        if (!ResolverLab::isInside())
            GTEST_SKIP() << "runs inside a resolver lab only; SystemResolverPassesItsTestsInsideTheLab starts it";
    }
    // Checks one lookup from start to end: a non-zero id, pending before the wait, and no longer
    // pending once the result is in.
    Result waitFor(std::uint64_t id)
    {
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(lookup.isPending(id));
        EXPECT_TRUE(waitUntil([&] { return log.has(id); }, 15000));
        EXPECT_FALSE(lookup.isPending(id));
        // If the wait timed out, the index operator adds an empty Result with error -1, and the
        // caller's comparisons fail as well.
        return log.results[id];
    }
    // Declared before the log, because members are built in this order and the log connects to the
    // lookup in its constructor.
    HostLookup lookup;
    ResultLog log{lookup};
};

// The DISABLED_ prefix keeps GoogleTest from running this by default; the lab run passes the flag
// that lifts it.
TEST_F(HostLookupSystemTest, DISABLED_NamesAndAddressesFromTheHostsFileAndTheNameServer)
{
    struct Case {
        const char* name;
        int error;
        QString officialName;
        QStringList aliases;
        QList<quint32> addresses;
    };
    // "LP" finds the alias "lp", so case does not matter, and the official name is given whichever
    // name was asked for. 0x0A000105 is 10.0.1.5. The twin host has two addresses, and their order
    // is compared too. A failed lookup leaves the entry empty.
    const Case cases[] = {
        {"localhost", 0, "localhost", {}, {kLoopback}},
        {"LP", 0, "printer.lanterna.test", {"printer", "lp"}, {0x0A000105}},
        {"alias.lanterna.test", 0, "twin.lanterna.test", {"alias.lanterna.test"}, {0x0A000001, 0x0A000002}},
        {"missing.lanterna.test", WSAHOST_NOT_FOUND, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = waitFor(lookup.lookupByName(c.name));
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.entry.officialName, c.officialName);
        EXPECT_EQ(result.entry.aliases, c.aliases);
        EXPECT_EQ(result.entry.addresses, c.addresses);
    }

    const Result loopback = waitFor(lookup.lookupByAddress(kLoopback));
    EXPECT_EQ(loopback.error, 0);
    EXPECT_EQ(loopback.entry.officialName, "localhost");
    EXPECT_EQ(loopback.entry.addresses, QList<quint32>{kLoopback});
    const Result twin = waitFor(lookup.lookupByAddress(0x0A000001));
    EXPECT_EQ(twin.error, 0);
    EXPECT_EQ(twin.entry.officialName, "twin.lanterna.test");
    EXPECT_EQ(waitFor(lookup.lookupByAddress(0x0A000063)).error, WSAHOST_NOT_FOUND);
}

TEST(HostLookupTest, SystemResolverPassesItsTestsInsideTheLab)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // The child is this very executable, narrowed by the filter to the system tests.
    const ResolverLab::Run run =
        ResolverLab::run(QCoreApplication::applicationFilePath(),
                         {"--gtest_also_run_disabled_tests", "--gtest_filter=HostLookupSystemTest.*"});
    if (!run.labReady)
        GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // The exit code alone is not enough, because a run whose tests were all skipped also ends with
    // 0. The text expects exactly one passed test, so a further test in HostLookupSystemTest means
    // changing this line.
    EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test.")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("SKIPPED")) << run.out.toStdString();
}

// A resolver that holds every lookup until released, and notes on which
// thread it ran. Its state lives as long as the workers that use it.
class HeldResolver {
public:
    HeldResolver()
    {
        // The lambdas hold the gate by shared pointer, not through this object, so a worker still
        // inside pass keeps the gate alive after the HeldResolver has gone.
        resolver.byName = [gate = gate_](const QString& name, HostEntry& entry) {
            gate->pass();
            entry.officialName = name;
            // The entry is filled even when the lookup fails, which lets a test see that error and
            // entry both reach the receiver.
            return name == "unknown" ? WSAHOST_NOT_FOUND : 0;
        };
        resolver.byAddress = [gate = gate_](quint32 address, HostEntry& entry) {
            gate->pass();
            entry.addresses = {address};
            return 0;
        };
    }
    // Frees workers still waiting when a test ends early, for example at a failed ASSERT, so they
    // need not sit out the time limit.
    ~HeldResolver() { release(); }
    void release() { gate_->open(); }
    bool ranOn(std::thread::id thread) const { return gate_->ranOn(thread); }

    HostLookup::Resolver resolver;

private:
    struct Gate {
        void pass()
        {
            std::unique_lock lock(mutex);
            // Noted before the wait, so a thread counts as used even while it is held.
            threads.insert(std::this_thread::get_id());
            // Bounded, so that a test that forgets to release cannot hang.
            released.wait_for(lock, std::chrono::seconds(10), [this] { return isOpen; });
        }
        void open()
        {
            std::lock_guard lock(mutex);
            // Nothing closes the gate again, so lookups started after release pass straight
            // through.
            isOpen = true;
            released.notify_all();
        }
        bool ranOn(std::thread::id thread)
        {
            std::lock_guard lock(mutex);
            return threads.count(thread) != 0;
        }
        std::mutex mutex;
        std::condition_variable released;
        bool isOpen = false;
        std::set<std::thread::id> threads;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

TEST(HostLookupTest, AGivenResolverAnswersOnAWorkerThreadAndReportsOnTheOwnersThread)
{
    HeldResolver held;
    HostLookup lookup(held.resolver);
    ResultLog log(lookup);
    QThread* reportedOn = nullptr;
    QObject::connect(&lookup, &HostLookup::finished, [&] { reportedOn = QThread::currentThread(); });
    const std::uint64_t byName = lookup.lookupByName("unknown");
    const std::uint64_t byAddress = lookup.lookupByAddress(kLoopback);
    // Both are under way while the resolver holds them: the caller never waits.
    EXPECT_TRUE(lookup.isPending(byName));
    EXPECT_TRUE(lookup.isPending(byAddress));
    held.release();
    // Waits for both ids, since the two lookups may finish in either order.
    ASSERT_TRUE(waitUntil([&] { return log.has(byName) && log.has(byAddress); }));
    EXPECT_EQ(log.results[byName].error, WSAHOST_NOT_FOUND);
    EXPECT_EQ(log.results[byName].entry.officialName, "unknown");
    EXPECT_EQ(log.results[byAddress].error, 0);
    EXPECT_EQ(log.results[byAddress].entry.addresses, QList<quint32>{kLoopback});
    // The resolver must have run elsewhere, while the signal below must have been delivered on
    // this thread.
    EXPECT_FALSE(held.ranOn(std::this_thread::get_id()));
    EXPECT_EQ(reportedOn, QThread::currentThread());
}

TEST(HostLookupTest, CancelledLookupNeverReports)
{
    HeldResolver held;
    HostLookup lookup(held.resolver);
    ResultLog log(lookup);
    const std::uint64_t cancelled = lookup.lookupByName("localhost");
    EXPECT_TRUE(lookup.cancel(cancelled));
    // A second cancel finds nothing pending and says so.
    EXPECT_FALSE(lookup.cancel(cancelled));
    // The later lookup shows that cancelling one leaves the object usable, and its result tells
    // when reports are coming through.
    const std::uint64_t later = lookup.lookupByName("localhost");
    EXPECT_NE(later, cancelled);
    held.release();
    ASSERT_TRUE(waitUntil([&] { return log.has(later); }));
    // The cancelled worker was released as well, so the loop runs a little longer to give a stray
    // report time to show up.
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(log.has(cancelled));
    EXPECT_EQ(log.results.size(), 1u);
}

TEST(HostLookupTest, DestroyingTheObjectAbandonsRunningLookups)
{
    // The workers finish after the object has gone and must not touch it.
    HeldResolver held;
    // Declared outside the block, because the lambda refers to it and the check comes after the
    // lookup has gone.
    bool reported = false;
    {
        HostLookup lookup(held.resolver);
        QObject::connect(&lookup, &HostLookup::finished, [&] { reported = true; });
        // The gate is still closed when the block ends, so the object is destroyed with all four
        // lookups unfinished.
        for (int i = 0; i < 4; ++i)
            lookup.lookupByName("localhost");
    }
    held.release();
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(reported);
}

TEST(HostLookupTest, DottedAddressesFollowInetAddrRules)
{
    // An optional is needed because each 32-bit value is a possible address. The classic inet_addr
    // returns 0xFFFFFFFF for an error, which cannot be told from 255.255.255.255.
    struct Case {
        const char* text;
        std::optional<quint32> expected;
    };
    // With fewer than four parts the last one fills the remaining bytes, so "10.1" is 10.0.0.1. A
    // part may be hexadecimal. Anything after the address, even a single tab, refuses the whole
    // text.
    const Case cases[] = {
        {"127.0.0.1", kLoopback},
        {"10.1", 0x0A000001},
        {"0x7f.0.0.1", kLoopback},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"1.2.3.256", std::nullopt},
        {"www.example.com", std::nullopt},
        {"", std::nullopt},
        {"127.0.0.1 10.6.6.6", std::nullopt},
        {"127.0.0.1\n10.6.6.6", std::nullopt},
        {"127.0.0.1\t", std::nullopt},
        {"\xd9\xa1.0.0.1", std::nullopt}, // an Arabic-Indic digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostLookup::parseDottedAddress(c.text), c.expected) << c.text;
}

} // namespace
