/*
 * Queues sent pieces in order and consumes them from the front by byte count alone, never
 * comparing contents.
 */
#include "services/EchoLedger.h"

#include <algorithm>

void EchoLedger::addSent(const QByteArray& bytes, qint64 atUs)
{
    if (!bytes.isEmpty())
        pending_.push_back({bytes, atUs});
}

EchoLedger::Echo EchoLedger::takeEchoed(qint64 count, qint64 atUs)
{
    Echo echo;
    while (count > 0 && !pending_.empty()) {
        Piece& piece = pending_.front();
        // With pieces of 5 and 3 bytes, a count of 6 leaves 2 bytes, still with their send time.
        const qint64 taken = std::min<qint64>(count, piece.bytes.size());
        echo.sent += piece.bytes.left(taken);
        echo.roundTripUs = atUs - piece.atUs;
        count -= taken;
        if (taken == piece.bytes.size())
            pending_.pop_front();
        else
            piece.bytes.remove(0, taken);
    }
    return echo;
}
