#include "support/SupportLibrary.h"

#include "app/PageView.h"
#include "support/FileLock.h"
#include "support/FileWriter.h"

#include <QFile>
#include <QList>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kHistoryMaxEntries = 100;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// The lines of history file contents that hold an entry (something before the
// first CR), each ended by CR LF; blank lines hold none and are dropped.
QList<QByteArray> entryLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && !line.startsWith('\r'))
            lines.append(line + kLineEnd);
    }
    return lines;
}

// Writes `text` into the file the user chose (empty: cancelled); a failed write
// shows its cause in a stop box.
bool writeChosenFile(PageView& view, const QString& caption, const QString& text, const QString& filePath)
{
    if (filePath.isEmpty())
        return false;
    const FileWriter::Result written = FileWriter::replace(filePath, text.toUtf8());
    if (written)
        return true;
    view.messageBox(QStringLiteral("Error: Cannot write file %1:\n%2").arg(filePath, written.errorText),
                    caption, PageView::Icon::Stop);
    return false;
}

} // namespace

std::uint16_t in_cksum(const std::uint16_t* words, int lengthBytes)
{
    // Read byte-wise: callers hand in packet buffers that need not be aligned.
    const auto* bytes = reinterpret_cast<const unsigned char*>(words);
    std::uint64_t sum = 0;
    int offset = 0;
    for (; offset + 1 < lengthBytes; offset += 2) {
        std::uint16_t word;
        std::memcpy(&word, bytes + offset, sizeof word);
        sum += word;
    }
    if (offset < lengthBytes) {
        // The odd byte is the first byte of a word whose second byte is zero.
        const unsigned char last[2] = {bytes[offset], 0};
        std::uint16_t word;
        std::memcpy(&word, last, sizeof word);
        sum += word;
    }
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

QByteArray CleanupUNIXText(const QByteArray& input, bool* afterCR)
{
    QByteArray output;
    output.reserve(input.size());
    bool pendingLF = afterCR && *afterCR; // the LF of a CR LF pair is already written
    for (const char c : input) {
        if (c == '\0')
            continue;
        if (c == '\n' && pendingLF) {
            pendingLF = false;
            continue;
        }
        pendingLF = c == '\r';
        if (c == '\r' || c == '\n')
            output += kLineEnd;
        else
            output += c;
    }
    if (afterCR)
        *afterCR = pendingLF;
    return output;
}

FileWriter::Result AddToDiskMRUList(const QString& filePath, const QString& entry, bool historyEnabled)
{
    if (!historyEnabled)
        return {};

    // Held from the read to the replace: two instances adding at once would
    // otherwise each write back the file without the other's entry.
    const FileLock lock(FileLock::pathFor(filePath));
    if (!lock.locked())
        return lock.refusal();
    QByteArray contents;
    QFile old(filePath);
    if (old.exists()) {
        errno = 0;
        if (!old.open(QIODevice::ReadOnly))
            return {false, true, errno, old.errorString()};
        contents = old.readAll();
    }
    const QList<QByteArray> lines = entryLines(contents) + entryLines(entry.toUtf8());
    const QByteArray kept = lines.mid(qMax<qsizetype>(0, lines.size() - kHistoryMaxEntries)).join();
    return FileWriter::replace(filePath, kept);
}

FileWriter::Result LogToFile(const QString& filePath, const QString& text)
{
    // A failed append is cut back to the old end; the lock keeps another
    // instance from appending in between, so only this entry is cut.
    const FileLock lock(FileLock::pathFor(filePath));
    if (!lock.locked())
        return lock.refusal();
    return FileWriter::append(filePath, text.toUtf8());
}

void SaveToDisk(PageView& view, const QString& caption, const QString& text,
                std::function<void(bool saved)> done)
{
    // The view answers only while it exists, so it is still there for the error box.
    view.askSaveFileName(caption, [&view, caption, text, done = std::move(done)](const QString& filePath) {
        const bool saved = writeChosenFile(view, caption, text, filePath);
        if (done)
            done(saved);
    });
}

void CopyTextToClipboard(PageView& view, const QString& text)
{
    view.copyToClipboard(text);
}

std::uint32_t IDOperatingSystem()
{
    return kOsCodeClockNeedsPrivileges;
}

QString GetDUDEVERE_DLLVersion()
{
    return QStringLiteral("Lanterna support library " LANTERNA_VERSION);
}
