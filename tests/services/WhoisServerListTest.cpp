/*
 * Checks the list of whois servers offered to the user: own entries first, then the shipped ones
 * without repeats.
 */
#include "services/WhoisServerList.h"

#include <gtest/gtest.h>

TEST(WhoisServerList, TheUsersEntriesComeFirstAndTheShippedOnesFollowOnce)
{
    const QStringList choices = WhoisServerList::choices({"my.whois.test", "WHOIS.RIPE.NET"});
    ASSERT_GE(choices.size(), 3);
    EXPECT_EQ(choices.at(0), "my.whois.test");
    EXPECT_EQ(choices.at(1), "WHOIS.RIPE.NET");
    EXPECT_EQ(choices.at(2), "whois.iana.org");
    EXPECT_EQ(choices.filter("ripe", Qt::CaseInsensitive), QStringList{"WHOIS.RIPE.NET"});
    // Of the two user entries only my.whois.test is new; the other replaces a shipped one that
    // differs in letter case, so the total grows by one.
    EXPECT_EQ(choices.size(), qsizetype(WhoisServerList::wellKnown().size()) + 1);
}

TEST(WhoisServerList, NamesIanaAndTheFiveRegionalRegistries)
{
    QStringList all = WhoisServerList::choices({});
    for (const char* host :
         {"whois.iana.org", "whois.arin.net", "whois.ripe.net", "whois.apnic.net", "whois.lacnic.net",
          "whois.afrinic.net", "whois.verisign-grs.com", "whois.pir.org"})
        EXPECT_TRUE(all.contains(host)) << host;
    EXPECT_EQ(all.removeDuplicates(), 0);
}
