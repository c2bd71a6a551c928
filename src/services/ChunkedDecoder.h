#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Undoes "Transfer-Encoding: chunked" on a body as it comes, in pieces split
// anywhere. Pure: bytes in, bytes out. After the last chunk (size 0) the rest
// (trailers) is passed over; a size line that is no number breaks the coding,
// and nothing more is given out.
class ChunkedDecoder {
public:
    // Appends the chunks' data in `bytes` to `out`.
    void decode(QByteArrayView bytes, QByteArray* out);
    // The last chunk has come: the body is whole.
    bool finished() const { return state_ == State::Done; }
    // A size line was no number: the body cannot be read any further.
    bool broken() const { return state_ == State::Broken; }

    // A size line longer than this is broken coding, so that a body of no
    // line ends is not held.
    static constexpr qsizetype kMaxSizeLine = 4096;

private:
    enum class State { SizeLine, Data, AfterData, AfterDataCR, Done, Broken };
    void endSizeLine();

    State state_ = State::SizeLine;
    QByteArray sizeLine_;
    qint64 remaining_ = 0; // of the chunk's data
};
