/*
 * Checks how a whois reply is searched for the next server to ask, and when two referrals mean the
 * same server. The search yields a host and port, or an empty optional when no line holds a usable
 * referral.
 */
#include "services/WhoisReferral.h"

#include <gtest/gtest.h>

TEST(WhoisReferral, FindsTheFirstReferralOfEachForm)
{
    using R = std::optional<WhoisReferral>;
    const struct {
        const char* name;
        QString answer;
        R expected;
    } cases[] = {
        {"IANA refer",
         "% IANA WHOIS server\r\n\r\nrefer:        whois.verisign-grs.com\r\n\r\ndomain: COM\r\n",
         WhoisReferral{"whois.verisign-grs.com", 43}},
        {"registry Whois Server", "   Domain Name: EXAMPLE.TEST\r\n   Whois Server: whois.registrar.test\r\n",
         WhoisReferral{"whois.registrar.test", 43}},
        {"Registrar WHOIS Server",
         "   Registry Domain ID: 1\r\n   Registrar WHOIS Server: whois.markmonitor.com\r\n",
         WhoisReferral{"whois.markmonitor.com", 43}},
        {"ReferralServer with port", "NetRange: 1.0.0.0\r\nReferralServer:  whois://127.0.0.3:4343\r\n",
         WhoisReferral{"127.0.0.3", 4343}},
        {"ReferralServer without port, trailing slash", "ReferralServer: whois://whois.ripe.net/\r\n",
         WhoisReferral{"whois.ripe.net", 43}},
        {"letter case and LF line ends", "REFER: Whois.Example.Test\n",
         WhoisReferral{"Whois.Example.Test", 43}},
        {"last line without line end", "x\r\nrefer: a.test", WhoisReferral{"a.test", 43}},
        {"first of several", "refer: first.test\r\nrefer: second.test\r\n", WhoisReferral{"first.test", 43}},
        {"rwhois skipped for the next", "ReferralServer: rwhois://rwhois.test:4321\r\nrefer: next.test\r\n",
         WhoisReferral{"next.test", 43}},
        {"an http address is no whois server", "Registrar WHOIS Server: http://www.registrar.test\r\n", R()},
        {"empty value", "Registrar WHOIS Server: \r\n", R()},
        {"value does not come from the next line", "refer:\r\nwhois.next.test\r\n", R()},
        {"text after the host", "Whois Server: a.test (the registrar)\r\n", R()},
        {"only inside a line", "% see refer: a.test\r\n", R()},
        {"bad port", "ReferralServer: whois://a.test:99999\r\n", R()},
        {"no port digits", "ReferralServer: whois://a.test:\r\n", R()},
        {"control character", QString("refer: a\x01.test\r\n"), R()},
        {"no referral", "domain: EXAMPLE.TEST\r\nstatus: ACTIVE\r\n", R()},
    };
    // The case name is printed on failure, since the replies are hard to tell apart.
    for (const auto& c : cases)
        EXPECT_EQ(WhoisReferral::find(c.answer), c.expected) << c.name;
}

TEST(WhoisReferral, SameServerIgnoresLetterCaseButNotThePort)
{
    // Host names ignore letter case, but another port on the same host is another server, so it
    // may still be asked.
    const WhoisReferral a{"Whois.Test", 43};
    EXPECT_TRUE(a.sameServer({"whois.test", 43}));
    EXPECT_FALSE(a.sameServer({"whois.test", 4343}));
    EXPECT_FALSE(a.sameServer({"whois2.test", 43}));
}
