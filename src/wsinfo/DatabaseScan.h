#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <cstdint>

// Looks up a range of numbers in the services or the protocols database. The
// look-ups run in slices of kSliceLength numbers on worker threads of its own,
// a few slices at a time (a full services run is 131 070 look-ups, each a scan
// of the database file); the slices are reported on the owner's thread in the
// order of their numbers, so the UI thread only ever formats lines.
class DatabaseScan : public QObject {
    Q_OBJECT
public:
    enum class Database { Services, Protocols };

    // One entry found. Services: one per protocol, "tcp" before "udp".
    struct Entry {
        int number = 0;
        QString name;
        QString protocol;    // services only
        QStringList aliases;
        bool operator==(const Entry&) const = default;
    };

    static constexpr int kSliceLength = 512;

    explicit DatabaseScan(QObject* parent = nullptr);
    // Waits for the slices being looked up (a few milliseconds each); their results are dropped.
    ~DatabaseScan() override;

    // Looks up `first` to `last` (first <= last); a scan already running is stopped first.
    void start(Database database, int first, int last);
    // Slices not reported yet are dropped; nothing more is reported for this scan.
    void stop();
    bool isRunning() const { return running_; }

    // How many worker threads look up at a time.
    int workerCount() const { return pool_.maxThreadCount(); }

signals:
    // The entries of one slice; every number up to `sliceLast` has been looked up.
    void sliceDone(const QList<DatabaseScan::Entry>& entries, int sliceFirst, int sliceLast);
    // Every number of the range has been reported (not sent after stop()).
    void finished();

private:
    // The entries of the numbers `sliceFirst` to `sliceLast`, in order; runs on a worker.
    static QList<Entry> lookUp(Database database, int sliceFirst, int sliceLast);
    void submitNext();
    void onSliceLookedUp(std::uint64_t scan, int slice, const QList<Entry>& entries);
    int sliceFirst(int slice) const { return first_ + slice * kSliceLength; }

    QThreadPool pool_;
    Database database_ = Database::Services;
    int first_ = 0;
    int last_ = -1;
    int sliceCount_ = 0;
    int nextSubmitted_ = 0;           // next slice to hand to a worker
    int nextReported_ = 0;            // next slice to report, in order
    QMap<int, QList<Entry>> waiting_; // looked up, waiting for an earlier slice
    std::uint64_t scan_ = 0;          // counts scans, so a stopped scan's slices are dropped
    bool running_ = false;
};
