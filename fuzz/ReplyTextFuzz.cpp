// A whois or finger reply on its way to the results, chunk by chunk as the
// network cuts it: whois line ends, the shared clean-up into text, and the
// pane's and the console's forms of that text. The reply reads the same
// however it is cut, and what the console prints holds no control character.
// The input is where the cuts fall, then the reply.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "app/ResultsPane.h"
#include "cli/VisibleControls.h"
#include "services/ReceivedText.h"
#include "services/WhoisProtocol.h"
#include "support/SupportLibrary.h"

#include <QList>

using FuzzCheck::require;

namespace {

QList<QByteArray> cut(const QByteArray& reply, const QByteArray& cuts)
{
    QList<QByteArray> chunks;
    qsizetype at = 0;
    for (const char length : cuts) {
        chunks << reply.mid(at, static_cast<std::uint8_t>(length));
        at += chunks.last().size();
    }
    chunks << reply.mid(at);
    return chunks;
}

// The results text of a reply that came in `chunks`, whois line ends first
// when `whois`.
QString resultsText(const QList<QByteArray>& chunks, bool whois)
{
    ReceivedText received;
    bool endedWithCR = false;
    QString text;
    for (const QByteArray& chunk : chunks)
        text += received.convert(whois ? WhoisProtocol::convertLineEnds(chunk, &endedWithCR) : chunk);
    return text + received.finish();
}

void checkWhoisLineEnds(const QList<QByteArray>& chunks, const QByteArray& reply)
{
    bool endedWithCR = false;
    QByteArray converted;
    for (const QByteArray& chunk : chunks)
        converted += WhoisProtocol::convertLineEnds(chunk, &endedWithCR);
    bool wholeEndedWithCR = false;
    require(converted == WhoisProtocol::convertLineEnds(reply, &wholeEndedWithCR),
            "whois line ends are the same however the reply is cut");
    require(!converted.contains('\0'), "whois replies lose their NUL bytes");
    for (qsizetype i = 0; i < converted.size(); ++i) {
        if (converted[i] == '\r')
            require(i + 1 < converted.size() && converted[i + 1] == '\n', "a whois CR is followed by LF");
        if (converted[i] == '\n')
            require(i > 0 && converted[i - 1] == '\r', "a whois LF follows a CR");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const QByteArray cuts = input.takePiece();
    const QByteArray reply = input.rest();
    const QList<QByteArray> chunks = cut(reply, cuts);

    checkWhoisLineEnds(chunks, reply);
    for (const bool whois : {false, true}) {
        const QString text = resultsText(chunks, whois);
        require(text == resultsText({reply}, whois), "a reply reads the same however it is cut");
        const QString printed = withVisibleControls(ResultsPane::paneText(text, false));
        require(FuzzCheck::isCleanText(printed, false), "the console prints no control character");
    }
    require(resultsText({reply}, false) == QString::fromUtf8(CleanupUNIXText(reply)),
            "the text is the cleaned-up reply");
    return 0;
}
