// The page formatter on any reply: both texts it shows stay clean, and any
// body sent in chunks comes back whole.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "services/PageFormatter.h"

namespace {

// `body` in the chunked transfer coding, in chunks of `chunkSize` bytes.
QByteArray chunked(const QByteArray& body, qsizetype chunkSize)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray chunk = body.mid(at, chunkSize);
        out += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray reply = FuzzInput(data, size).rest();
    const PageFormatter::Page page = PageFormatter::format(reply);
    FuzzCheck::require(FuzzCheck::isCleanText(page.fullText, true),
                       "the full text is clean, CR LF line ends");
    FuzzCheck::require(FuzzCheck::isCleanText(page.plainText, true),
                       "the plain text is clean, CR LF line ends");

    bool ok = false;
    const QByteArray unchunked = PageFormatter::unchunk(chunked(reply, 1 + reply.size() % 200), &ok);
    FuzzCheck::require(ok && unchunked == reply, "a chunked body comes back whole");
    return 0;
}
