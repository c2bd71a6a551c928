// The Whois tab against gwhois, Debian's whois server, run under xinetd with a
// pattern file of its own: gwhois asks a scripted registry and follows its
// referral to the registrar; the tab then follows the registrar's own referral,
// which gwhois leaves alone. Every server stands on a loopback address of its
// own, on the whois port.
#include "services/CWhois.h"
#include "services/ServicePageHarness.h"

#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/XinetdServer.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using Server = ScriptedTcpServer;

constexpr quint32 loopback(int last)
{
    return 0x7F000000u | quint32(last);
}

// Queries for .test names go to the registry at 127.0.0.72; a referral is
// followed as is ("none" changes nothing about it).
constexpr const char* kPattern = "#: version lab\n"
                                 ":none||\n"
                                 "^redirect:\n"
                                 ":whois|127.0.0.72\n"
                                 "\\.test$\n";

TEST(WhoisGwhois, FollowsARealReferralChainAndTheRegistrarsReferral)
{
    const QString gwhois = QStandardPaths::findExecutable("gwhois");
    if (gwhois.isEmpty())
        GTEST_SKIP() << "needs gwhois (Debian package gwhois)";
    if (!XinetdServer::available())
        GTEST_SKIP() << "needs xinetd";

    QTemporaryDir config;
    QFile pattern(config.filePath("pattern"));
    ASSERT_TRUE(pattern.open(QIODevice::WriteOnly));
    pattern.write(kPattern);
    pattern.close();

    Server registry, registrar, reseller;
    QString error;
    ASSERT_TRUE(registry.start({Server::readLine(), Server::send("Domain Name: example.test\r\n"
                                                                 "ReferralServer: whois://127.0.0.73\r\n")},
                               &error, 43, loopback(72)))
        << error.toStdString();
    ASSERT_TRUE(registrar.start({Server::readLine(), Server::send("Domain Name: example.test\r\n"
                                                                  "Registrant: Lab Tester\r\n"
                                                                  "Registrar WHOIS Server: 127.0.0.74\r\n")},
                                &error, 43, loopback(73)))
        << error.toStdString();
    ASSERT_TRUE(reseller.start({Server::readLine(), Server::send("Reseller record of example.test\r\n")},
                               &error, 43, loopback(74)))
        << error.toStdString();
    XinetdServer xinetd;
    if (!xinetd.startPrograms({{"whois", "127.0.0.71", 43, gwhois, "-C " + config.path()}}, &error))
        GTEST_SKIP() << "gwhois could not be served: " << error.toStdString();

    ServicePageHarness<CWhois> tab;
    WhoisSetup setup = WhoisSetup::read(tab.settings);
    setup.whoisHost = "127.0.0.71";
    setup.write(tab.settings);
    tab.page->onCreate();
    ASSERT_TRUE(tab.run("example.test", 20000));

    EXPECT_EQ(registry.received(), "example.test\r\n");
    EXPECT_EQ(registrar.received(), "example.test\r\n");
    EXPECT_EQ(reseller.received(), "example.test\r\n");
    const QString results = tab.page->results().text();
    const QStringList inOrder = {
        "[Query: example.test, Server: 127.0.0.71]\r\n\r\n",
        "Querying 127.0.0.72:43 with whois.\r\n",
        "Querying 127.0.0.73:43 with whois.\r\n",
        "Registrant: Lab Tester\r\n",
        "Registrar WHOIS Server: 127.0.0.74\r\n",
        "[Query: example.test, Server: 127.0.0.74]\r\n\r\nReseller record of example.test\r\n",
    };
    qsizetype at = 0;
    for (const QString& piece : inOrder) {
        const qsizetype found = results.indexOf(piece, at);
        EXPECT_GE(found, 0) << "missing in order: " << piece.toStdString() << "\nin:\n"
                            << results.toStdString();
        if (found >= 0)
            at = found + piece.size();
    }
    EXPECT_TRUE(results.startsWith(inOrder.first()));
    EXPECT_TRUE(results.endsWith(inOrder.last()));
    EXPECT_EQ(tab.finished, QList<bool>{true});
}

} // namespace
