#pragma once

#include <QByteArray>

#include <deque>
#include <optional>

// What an echo session has sent and not yet seen back, in order, with the time
// of each send, so that each piece that comes back can be matched with the
// bytes it echoes and timed. Times are passed in, in microseconds of any one
// steady clock.
class EchoLedger {
public:
    struct Echo {
        QByteArray sent; // the bytes sent that the piece echoes
        // From the send of the last of those bytes to the piece's arrival; none
        // when the piece echoes nothing that was sent.
        std::optional<qint64> roundTripUs;
    };

    void clear() { pending_.clear(); }
    void addSent(const QByteArray& bytes, qint64 atUs);
    // The next `count` bytes sent, seen back at `atUs`. Bytes beyond what was
    // sent match nothing.
    Echo takeEchoed(qint64 count, qint64 atUs);

private:
    struct Piece {
        QByteArray bytes;
        qint64 atUs;
    };
    std::deque<Piece> pending_;
};
