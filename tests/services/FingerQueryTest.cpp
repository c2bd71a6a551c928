// The query rules and request forms of the Finger tab, as pure functions.
#include "services/FingerQuery.h"

#include <gtest/gtest.h>

// Checks tables of inputs against two functions, without sockets or a page. route() splits a query
// into the host to connect to and the user part, or gives a refusal text; request() turns query
// and user part into the bytes to send. The userPart values in the second table match what route()
// gives for the same queries without a proxy.
TEST(FingerQueryTest, RoutesAQueryByItsLastAtOrToTheProxy)
{
    const QString format = "Format is login@hostcomputername";
    struct Case {
        QString query;
        // No value means no proxy; an empty string means a proxy is in use but has no name, which
        // is refused.
        std::optional<QString> proxy;
        FingerQuery::Route route;
    };
    const Case cases[] = {
        {"root@localhost", std::nullopt, {"localhost", "root", ""}},
        {"@host", std::nullopt, {"host", "", ""}},
        {"user@host1@host2", std::nullopt, {"host2", "user@host1", ""}},
        {"a@b@c@d", std::nullopt, {"d", "a@b@c", ""}},
        {"", std::nullopt, {"", "", format}},
        {"user", std::nullopt, {"", "", format + "\r\nMissing @ symbol"}},
        {"user@", std::nullopt, {"", "", format + "\r\nMissing host name right @ symbol"}},
        {"@", std::nullopt, {"", "", format + "\r\nMissing host name right @ symbol"}},
        // Through a proxy the target is the proxy; only an empty proxy lacks a host.
        {"user@host", QString("proxy"), {"proxy", "user", ""}},
        {"user@", QString("proxy"), {"proxy", "user", ""}},
        {"user@host", QString(""), {"", "", format + "\r\nMissing host name right @ symbol"}},
        {"user", QString("proxy"), {"", "", format + "\r\nMissing @ symbol"}},
        {"", QString("proxy"), {"", "", format}},
    };
    for (const Case& c : cases) {
        // The "-" keeps no proxy apart from an empty proxy name in the trace.
        SCOPED_TRACE((c.query + " via " + c.proxy.value_or("-")).toStdString());
        const FingerQuery::Route route = FingerQuery::route(c.query, c.proxy);
        EXPECT_EQ(route.targetHost, c.route.targetHost);
        EXPECT_EQ(route.userPart, c.route.userPart);
        EXPECT_EQ(route.refusal, c.route.refusal);
    }
}

TEST(FingerQueryTest, BuildsTheShortVerboseAndProxyForms)
{
    struct Case {
        QString query;
        QString userPart;
        bool verbose;
        bool viaProxy;
        QByteArray request;
    };
    // Without a proxy the request is the user part and CR LF, with "/W " in front when verbose.
    // The last row's two-byte UTF-8 letter goes out unchanged.
    const Case cases[] = {
        {"root@localhost", "root", false, false, "root\r\n"},
        {"root@localhost", "root", true, false, "/W root\r\n"},
        {"@host", "", false, false, "\r\n"},
        {"@host", "", true, false, "/W \r\n"},
        {"user@host1@host2", "user@host1", false, false, "user@host1\r\n"},
        // A proxy gets the whole query, and the verbose form is not its to give.
        {"user@host", "user", false, true, "user@host\r\n"},
        {"user@host", "user", true, true, "user@host\r\n"},
        {"j\xc3\xbcrgen@host", "j\xc3\xbcrgen", false, false, "j\xc3\xbcrgen\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(FingerQuery::request(c.query, c.userPart, c.verbose, c.viaProxy), c.request);
    }
    // The longest query and the verbose prefix go whole.
    const QString longest = QString(254, 'u') + "@";
    // Three bytes for "/W ", 254 for the user and two for CR LF make 259.
    EXPECT_EQ(FingerQuery::request(longest, QString(254, 'u'), true, false).size(), 3 + 254 + 2);
}
