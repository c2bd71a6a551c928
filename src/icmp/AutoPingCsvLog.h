#pragma once

#include "icmp/PingSetResult.h"
#include "support/FileWriter.h"

#include <QString>
#include <vector>

class WriteReporter;

// "autoping.csv" in the data folder: a row per AutoPing set (PingSetCsv),
// beside the text log. Appends go through the all-or-nothing writer under
// the log's lock, so another instance never writes between the header and
// the first row, and a row is never left cut short.
class AutoPingCsvLog {
public:
    static constexpr const char* kFileName = "autoping.csv";

    // `reporter` (if any) hears how each append went.
    explicit AutoPingCsvLog(QString filePath, WriteReporter* reporter = nullptr)
        : filePath_(std::move(filePath)), reporter_(reporter)
    {
    }

    const QString& filePath() const { return filePath_; }

    // Appends the set's row, after the header row when the file is new or
    // empty. Says why when it could not be written; the file is then as it was.
    FileWriter::Result append(const PingSetResult& set) const;

    // The sets of the rows dated `start` or later, oldest first. Rows are
    // appended in time order, so only the end of the file is read, back to
    // the first row older than `start`; rows that do not parse are left out.
    std::vector<PingSetResult> readSince(const QDateTime& start) const;

private:
    FileWriter::Result appendLocked(const PingSetResult& set) const;

    QString filePath_;
    WriteReporter* reporter_;
};
