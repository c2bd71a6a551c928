#include "support/HostLookup.h"

#include "fixtures/EventLoopWait.h"
#include "support/SocketsError.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr quint32 kLoopback = 0x7F000001;

struct Result {
    int error = -1;
    HostEntry entry;
};

// Collects the results of one HostLookup by id.
struct ResultLog {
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

TEST(HostLookupTest, LocalhostResolvesToTheLoopbackAddress)
{
    HostLookup lookup;
    ResultLog log(lookup);
    const std::uint64_t id = lookup.lookupByName("localhost");
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(lookup.isPending(id));
    ASSERT_TRUE(waitUntil([&] { return log.has(id); }, 15000));
    const Result& result = log.results[id];
    EXPECT_EQ(result.error, 0);
    EXPECT_FALSE(result.entry.officialName.isEmpty());
    EXPECT_TRUE(result.entry.addresses.contains(kLoopback));
    EXPECT_FALSE(lookup.isPending(id));
}

TEST(HostLookupTest, LoopbackAddressHasAName)
{
    HostLookup lookup;
    ResultLog log(lookup);
    const std::uint64_t id = lookup.lookupByAddress(kLoopback);
    ASSERT_TRUE(waitUntil([&] { return log.has(id); }, 15000));
    EXPECT_EQ(log.results[id].error, 0);
    EXPECT_FALSE(log.results[id].entry.officialName.isEmpty());
    EXPECT_EQ(log.results[id].entry.addresses, QList<quint32>{kLoopback});
}

TEST(HostLookupTest, UnknownNameGivesAHostError)
{
    HostLookup lookup;
    ResultLog log(lookup);
    const std::uint64_t id = lookup.lookupByName("no-such-host.invalid");
    ASSERT_TRUE(waitUntil([&] { return log.has(id); }, 30000));
    const int error = log.results[id].error;
    EXPECT_TRUE(error == WSAHOST_NOT_FOUND || error == WSATRY_AGAIN || error == WSANO_DATA) << error;
    EXPECT_TRUE(log.results[id].entry.addresses.isEmpty());
}

TEST(HostLookupTest, CancelledLookupNeverReports)
{
    HostLookup lookup;
    ResultLog log(lookup);
    const std::uint64_t cancelled = lookup.lookupByName("localhost");
    EXPECT_TRUE(lookup.cancel(cancelled));
    EXPECT_FALSE(lookup.cancel(cancelled));
    const std::uint64_t later = lookup.lookupByName("localhost");
    EXPECT_NE(later, cancelled);
    ASSERT_TRUE(waitUntil([&] { return log.has(later); }, 15000));
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(log.has(cancelled));
    EXPECT_EQ(log.results.size(), 1u);
}

TEST(HostLookupTest, DestroyingTheObjectAbandonsRunningLookups)
{
    bool reported = false;
    {
        HostLookup lookup;
        QObject::connect(&lookup, &HostLookup::finished, [&] { reported = true; });
        for (int i = 0; i < 4; ++i)
            lookup.lookupByName("localhost");
    }
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(reported);
}

TEST(HostLookupTest, DottedAddressesFollowInetAddrRules)
{
    struct Case {
        const char* text;
        std::optional<quint32> expected;
    };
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
