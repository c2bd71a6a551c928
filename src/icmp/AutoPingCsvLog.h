#pragma once

#include "icmp/PingSetResult.h"

#include <QString>
#include <vector>

// "autoping.csv" in the data folder: a row per AutoPing set (PingSetCsv),
// beside the text log. Appends go through the all-or-nothing writer under
// the log's lock, so another instance never writes between the header and
// the first row, and a row is never left cut short.
class AutoPingCsvLog {
public:
    static constexpr const char* kFileName = "autoping.csv";

    explicit AutoPingCsvLog(QString filePath) : filePath_(std::move(filePath)) {}

    const QString& filePath() const { return filePath_; }

    // Appends the set's row, after the header row when the file is new or
    // empty. False when it could not be written.
    bool append(const PingSetResult& set) const;

    // The sets of the rows dated `start` or later, oldest first. Rows are
    // appended in time order, so only the end of the file is read, back to
    // the first row older than `start`; rows that do not parse are left out.
    std::vector<PingSetResult> readSince(const QDateTime& start) const;

private:
    QString filePath_;
};
