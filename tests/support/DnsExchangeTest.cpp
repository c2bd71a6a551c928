// The exchange under a flood of datagrams that are no reply: read a bounded
// number at a time, so that the event loop, and with it the time-out, runs.
#include "support/DnsExchange.h"

#include "fixtures/ScriptedDnsServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

TEST(DnsExchangeTest, FloodIsReadABoundedNumberOfDatagramsPerPassOfTheEventLoop)
{
    using Reply = ScriptedDnsServer::Reply;
    ScriptedDnsServer flooding;
    QString error;
    ASSERT_TRUE(flooding.start(
        [](const QByteArray& query) {
            QByteArray reply = ScriptedDnsServer::addressReply(query);
            reply[0] = char(reply[0] ^ 0x80);
            return std::vector<Reply>{{reply, false, 3000}};
        },
        nullptr, &error))
        << error.toStdString();
    DnsExchange exchange;
    std::optional<DnsFailure::Kind> failed;
    QObject::connect(&exchange, &DnsExchange::failed,
                     [&](const DnsFailure& failure) { failed = failure.kind; });
    DnsRequest request;
    request.server = 0x7F000001;
    request.port = flooding.port();
    request.name = "host.test.";
    request.timeoutMs = 1000;
    request.tries = 1;
    ASSERT_EQ(exchange.query(request), "");

    qint64 most = 0;
    qint64 seen = 0;
    const QDeadlineTimer deadline(5000);
    while (!failed && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        most = std::max(most, exchange.ignored().total() - seen);
        seen = exchange.ignored().total();
        // The flood fills the socket's buffer meanwhile.
        QThread::usleep(500);
    }
    EXPECT_EQ(failed, DnsFailure::Kind::TimedOut);
    EXPECT_GT(seen, 4 * DnsExchange::kDatagramsPerEvent);
    EXPECT_LE(most, DnsExchange::kDatagramsPerEvent);
    EXPECT_EQ(exchange.ignored().count(DnsIgnored::Why::NotOurs), seen);
}
