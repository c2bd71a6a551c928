#include "wsinfo/DatabaseScan.h"

#include "wsinfo/NetDatabase.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>

namespace {
// More threads than this gain little: the look-ups of a slice share nothing but
// the file cache, and the machine has other work.
constexpr int kMaxWorkers = 4;
// Slices looked up ahead of the one reported next, per worker.
constexpr int kSlicesAheadPerWorker = 2;
} // namespace

DatabaseScan::DatabaseScan(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, kMaxWorkers));
}

DatabaseScan::~DatabaseScan()
{
    stop();
    pool_.waitForDone();
}

void DatabaseScan::start(Database database, int first, int last)
{
    stop();
    database_ = database;
    first_ = first;
    last_ = last;
    sliceCount_ = (last - first) / kSliceLength + 1;
    nextSubmitted_ = 0;
    nextReported_ = 0;
    running_ = true;
    while (nextSubmitted_ < sliceCount_ && nextSubmitted_ < workerCount() * kSlicesAheadPerWorker)
        submitNext();
}

void DatabaseScan::stop()
{
    ++scan_;
    running_ = false;
    waiting_.clear();
}

void DatabaseScan::submitNext()
{
    const int slice = nextSubmitted_++;
    const int from = sliceFirst(slice);
    const int to = std::min(last_, from + kSliceLength - 1);
    pool_.start([this, scan = scan_, slice, database = database_, from, to] {
        QList<Entry> entries = lookUp(database, from, to);
        // Delivered on the owner's thread; dropped with the object should it go first.
        QMetaObject::invokeMethod(
            this,
            [this, scan, slice, entries = std::move(entries)] { onSliceLookedUp(scan, slice, entries); },
            Qt::QueuedConnection);
    });
}

void DatabaseScan::onSliceLookedUp(std::uint64_t scan, int slice, const QList<Entry>& entries)
{
    if (scan != scan_ || !running_)
        return;
    waiting_.insert(slice, entries);
    while (waiting_.contains(nextReported_)) {
        const QList<Entry> ready = waiting_.take(nextReported_);
        const int from = sliceFirst(nextReported_);
        ++nextReported_;
        if (nextSubmitted_ < sliceCount_)
            submitNext();
        emit sliceDone(ready, from, std::min(last_, from + kSliceLength - 1));
        // A receiver may have stopped this scan, or started another.
        if (scan != scan_)
            return;
    }
    if (nextReported_ == sliceCount_) {
        running_ = false;
        emit finished();
    }
}

QList<DatabaseScan::Entry> DatabaseScan::lookUp(Database database, int sliceFirst, int sliceLast)
{
    QList<Entry> entries;
    for (int number = sliceFirst; number <= sliceLast; ++number) {
        if (database == Database::Protocols) {
            if (const auto protocol = NetDatabase::protocolByNumber(number))
                entries.append({number, protocol->name, {}, protocol->aliases});
            continue;
        }
        for (const char* protocol : {"tcp", "udp"}) {
            if (const auto service = NetDatabase::serviceByPort(number, protocol))
                entries.append({number, service->name, QString::fromLatin1(protocol), service->aliases});
        }
    }
    return entries;
}
