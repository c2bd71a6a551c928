// Chunked coding undone on a body that comes in pieces.
#include "services/ChunkedDecoder.h"

#include <gtest/gtest.h>

// Feeds coded bodies to a fresh ChunkedDecoder in pieces of several sizes and compares the data
// gathered over the calls and the finished state, then tries a size line longer than the limit.
TEST(ChunkedDecoderTest, GivesTheSameDataWhereverThePiecesSplit)
{
    struct Case {
        const char* name;
        QByteArray coded;
        QByteArray data;
        bool finished;
    };
    // The length 14 is given because a NUL would end the array early. The LF case counts as
    // finished right after its 0 line, with no blank line following.
    const Case cases[] = {
        {"two chunks and trailers", "5\r\nhello\r\n6;x=y\r\n world\r\n0\r\nX-T: 1\r\n\r\nafter",
         "hello world", true},
        {"LF line ends", "3\nabc\n0\n", "abc", true},
        {"data with line ends and NUL", QByteArray("4\r\n\r\n\0\n\r\n0\r\n\r\n", 14),
         QByteArray("\r\n\0\n", 4), true},
        {"cut in a chunk", "5\r\nhel", "hel", false},
        {"no last chunk", "2\r\nhi\r\n", "hi", false},
        {"a size that is no number", "2\r\nhi\r\nzz\r\nmore", "hi", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, then byte by byte, then in threes, so a split also falls inside a CR LF.
        for (const qsizetype piece : {c.coded.size(), qsizetype(1), qsizetype(3)}) {
            ChunkedDecoder decoder;
            QByteArray data;
            for (qsizetype at = 0; at < c.coded.size(); at += piece)
                decoder.decode(QByteArrayView(c.coded).sliced(at, std::min(piece, c.coded.size() - at)),
                               &data);
            EXPECT_EQ(data, c.data) << "pieces of " << piece;
            EXPECT_EQ(decoder.finished(), c.finished) << "pieces of " << piece;
        }
    }
}

TEST(ChunkedDecoderTest, ASizeLineWithoutEndIsNotHeld)
{
    ChunkedDecoder decoder;
    QByteArray data;
    decoder.decode(QByteArray(ChunkedDecoder::kMaxSizeLine + 1, '1'), &data);
    // This line end comes too late to bring the decoder back.
    decoder.decode("\r\nabc\r\n0\r\n\r\n", &data);
    EXPECT_EQ(data, "");
    EXPECT_FALSE(decoder.finished());
}
