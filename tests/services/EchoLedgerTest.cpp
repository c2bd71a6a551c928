// Which sent bytes each piece that comes back echoes, and its round trip.
#include "services/EchoLedger.h"

#include <gtest/gtest.h>

TEST(EchoLedgerTest, EachPieceTakesTheNextBytesSentAndIsTimedFromTheLastOfThem)
{
    struct Receipt {
        qint64 count;
        qint64 atUs;
        QByteArray sent;
        std::optional<qint64> roundTripUs;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<QByteArray, qint64>> sends;
        std::vector<Receipt> receipts;
    } const cases[] = {
        {"one piece each way", {{"abc", 100}}, {{3, 350, "abc", 250}}},
        {"a piece comes back in two", {{"abcd", 100}}, {{1, 200, "a", 100}, {3, 300, "bcd", 200}}},
        // Two pieces sent come back in one: timed from the later send.
        {"two pieces come back in one", {{"ab", 100}, {"cd", 400}}, {{4, 500, "abcd", 100}}},
        {"across a piece's end", {{"ab", 100}, {"cd", 400}}, {{3, 450, "abc", 50}, {1, 480, "d", 80}}},
        // Bytes beyond what was sent echo nothing; empty sends are no pieces.
        {"more back than sent", {{"a", 10}, {"", 20}}, {{3, 30, "a", 20}, {2, 40, "", std::nullopt}}},
        {"nothing sent", {}, {{5, 10, "", std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EchoLedger ledger;
        for (const auto& [bytes, atUs] : c.sends)
            ledger.addSent(bytes, atUs);
        for (const Receipt& receipt : c.receipts) {
            const EchoLedger::Echo echo = ledger.takeEchoed(receipt.count, receipt.atUs);
            EXPECT_EQ(echo.sent, receipt.sent);
            EXPECT_EQ(echo.roundTripUs, receipt.roundTripUs);
        }
    }
}

TEST(EchoLedgerTest, ClearForgetsWhatWasSent)
{
    EchoLedger ledger;
    ledger.addSent("old", 1);
    ledger.clear();
    ledger.addSent("new", 5);
    EXPECT_EQ(ledger.takeEchoed(3, 9).sent, "new");
}
