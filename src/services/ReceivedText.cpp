#include "services/ReceivedText.h"

#include "support/SupportLibrary.h"

namespace {

// Length of a UTF-8 character begun but not finished at the end of `bytes`.
qsizetype unfinishedCharacterLength(const QByteArray& bytes)
{
    for (qsizetype length = 1; length <= 3 && length <= bytes.size(); ++length) {
        const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - length));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead byte
        const int needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > length ? length : 0;
    }
    return 0;
}

} // namespace

QString ReceivedText::convert(const QByteArray& chunk)
{
    // A character split between chunks waits for its last bytes.
    QByteArray text = undecoded_ + CleanupUNIXText(chunk, &afterCR_);
    undecoded_ = text.right(unfinishedCharacterLength(text));
    text.chop(undecoded_.size());
    return QString::fromUtf8(text);
}

QString ReceivedText::finish()
{
    const QString rest = QString::fromUtf8(undecoded_);
    undecoded_.clear();
    return rest;
}
