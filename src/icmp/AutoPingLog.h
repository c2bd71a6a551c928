#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class PingStatistics;
class WriteReporter;

// The entries AutoPing appends to "autoping.log": an alarm when a set lost
// more than the threshold or got no answer at all, and with "Log All Data"
// every set's stamp and full results. Each entry starts with the local time.
class AutoPingLog {
public:
    static constexpr const char* kFileName = "autoping.log";

    // `reporter` (if any) hears how each append went.
    explicit AutoPingLog(QString filePath, std::function<QDateTime()> now = &QDateTime::currentDateTime,
                         WriteReporter* reporter = nullptr);

    const QString& filePath() const { return filePath_; }

    // The threshold test at the end of a set that sent something: logs the
    // no-answer entry when nothing came back, the threshold entry when the
    // loss is strictly above `thresholdPercent`. True when it logged an alarm.
    bool checkLoss(const PingStatistics& statistics, int thresholdPercent) const;
    // The full-set stamp, then the set's whole results text, in one append:
    // a stamp is never left without its results.
    void logSet(const QString& resultsText) const;

    // "Sun, 05 Mar 2023 14:07:09": the strftime form "%a, %d %b %Y %H:%M:%S".
    static QString timeStamp(const QDateTime& time);

private:
    void append(const QString& entry) const;
    QString stamped(const QString& afterStamp) const;

    QString filePath_;
    std::function<QDateTime()> now_;
    WriteReporter* reporter_;
};
