/*
 * Reads the chunked body as a state machine whose state, partial size line and count of data bytes
 * still due stay in the object between calls, so a piece may end anywhere. Each completed size
 * line goes to endSizeLine(), which picks the next state.
 */
#include "services/ChunkedDecoder.h"

#include <algorithm>

void ChunkedDecoder::decode(QByteArrayView bytes, QByteArray* out)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        switch (state_) {
        case State::SizeLine: {
            const qsizetype lineEnd = bytes.indexOf('\n', at);
            const qsizetype end = lineEnd < 0 ? bytes.size() : lineEnd;
            sizeLine_.append(bytes.sliced(at, end - at));
            at = lineEnd < 0 ? bytes.size() : lineEnd + 1;
            if (lineEnd >= 0)
                endSizeLine();
            else if (sizeLine_.size() > kMaxSizeLine)
                state_ = State::Broken;
            break;
        }
        case State::Data: {
            // A piece may hold less than the chunk: with 10 bytes due and 4 here, 4 are copied, 6
            // stay due and the state remains Data.
            const qsizetype length = static_cast<qsizetype>(std::min<qint64>(remaining_, bytes.size() - at));
            out->append(bytes.sliced(at, length));
            at += length;
            remaining_ -= length;
            if (remaining_ == 0)
                state_ = State::AfterData;
            break;
        }
        case State::AfterData:
            // The CR LF after the chunk's data, either of them missing.
            state_ = bytes[at] == '\r' ? State::AfterDataCR : State::SizeLine;
            if (bytes[at] == '\r' || bytes[at] == '\n')
                ++at;
            break;
        case State::AfterDataCR:
            // A byte other than LF is not consumed, so it is read again as the start of the size
            // line.
            state_ = State::SizeLine;
            if (bytes[at] == '\n')
                ++at;
            break;
        case State::Done:
        case State::Broken:
            return;
        }
    }
}

void ChunkedDecoder::endSizeLine()
{
    QByteArray line = sizeLine_.trimmed();
    sizeLine_.clear();
    // "1A;name=x" is cut to "1A", which is read as hexadecimal 26.
    if (const qsizetype extension = line.indexOf(';'); extension >= 0)
        line.truncate(extension);
    bool isNumber = false;
    const qint64 size = line.toLongLong(&isNumber, 16);
    // The conversion accepts a minus sign, so negative sizes need their own test.
    if (!isNumber || size < 0) {
        state_ = State::Broken;
    } else if (size == 0) {
        state_ = State::Done;
    } else {
        remaining_ = size;
        state_ = State::Data;
    }
}
