#include "icmp/AutoPingCsvLog.h"

#include "app/WriteReporter.h"
#include "icmp/PingSetCsv.h"
#include "support/FileLock.h"
#include "support/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {
constexpr qint64 kFirstBlock = 64 * 1024;

// Calls `take` with each whole row of `tail`, without its line end, until it
// returns false. A tail read from the middle of the file starts inside a row,
// which `startsInsideRow` leaves out.
void forEachRow(const QByteArray& tail, bool startsInsideRow,
                const std::function<bool(const PingSetResult&)>& take)
{
    qsizetype from = 0;
    if (startsInsideRow) {
        from = tail.indexOf('\n');
        if (from < 0)
            return;
        ++from;
    }
    while (from < tail.size()) {
        qsizetype end = tail.indexOf('\n', from);
        if (end < 0)
            end = tail.size();
        QByteArrayView line = QByteArrayView(tail).sliced(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        if (const std::optional<PingSetResult> set = PingSetCsv::parseRow(line); set && !take(*set))
            return;
        from = end + 1;
    }
}
} // namespace

FileWriter::Result AutoPingCsvLog::append(const PingSetResult& set) const
{
    const FileWriter::Result written = appendLocked(set);
    if (reporter_)
        reporter_->note(filePath_, written);
    return written;
}

FileWriter::Result AutoPingCsvLog::appendLocked(const PingSetResult& set) const
{
    const FileLock lock(FileLock::pathFor(filePath_));
    if (!lock.locked())
        return lock.refusal();
    QByteArray bytes = PingSetCsv::row(set);
    if (QFileInfo(filePath_).size() == 0)
        bytes.prepend(PingSetCsv::header());
    return FileWriter::append(filePath_, bytes);
}

std::vector<PingSetResult> AutoPingCsvLog::readSince(const QDateTime& start) const
{
    QFile file(filePath_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    // Doubles the block read from the end until its first row is older than
    // `start`, or the block is the whole file.
    qint64 from = size;
    QByteArray tail;
    for (qint64 block = kFirstBlock; from > 0; block *= 2) {
        from = std::max<qint64>(0, size - block);
        if (!file.seek(from))
            return {};
        tail = file.read(size - from);
        bool older = false;
        forEachRow(tail, from > 0, [&](const PingSetResult& set) {
            older = set.time < start;
            return false;
        });
        if (older)
            break;
    }

    std::vector<PingSetResult> sets;
    forEachRow(tail, from > 0, [&](const PingSetResult& set) {
        if (set.time >= start)
            sets.push_back(set);
        return true;
    });
    return sets;
}
