/*
 * Turns the outcome of a ping set into text entries for one log file. An entry is a separator, the
 * stamp of the injected clock and a tail, written in a single append whose result goes to the
 * reporter, if there is one. A failed write does not change what the loss check returns.
 */
#include "icmp/AutoPingLog.h"

#include "app/WriteReporter.h"
#include "icmp/PingStatistics.h"
#include "support/SupportLibrary.h"

#include <QLocale>

namespace {
const QString kEntryStart = QStringLiteral("\r\n\r\n\t\t***\r\n");
} // namespace

AutoPingLog::AutoPingLog(QString filePath, std::function<QDateTime()> now, WriteReporter* reporter)
    : filePath_(std::move(filePath)), now_(std::move(now)), reporter_(reporter)
{
}

QString AutoPingLog::timeStamp(const QDateTime& time)
{
    // The C locale's English names, as strftime writes them there.
    return QLocale::c().toString(time, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
}

bool AutoPingLog::checkLoss(const PingStatistics& statistics, int thresholdPercent) const
{
    // A set that sent nothing has also received nothing, so it would otherwise be logged as
    // unanswered.
    if (statistics.sent == 0)
        return false;
    if (statistics.received == 0) {
        append(stamped(QStringLiteral(" no rcvd packets - 100% loss")));
        return true;
    }
    // With a threshold of 25, losing 1 of 4 logs nothing and losing 2 does.
    if (qint64(statistics.lossPercent()) > thresholdPercent) {
        append(stamped(QStringLiteral(" lost packet count went above autoping threshold")));
        return true;
    }
    return false;
}

void AutoPingLog::logSet(const QString& resultsText) const
{
    append(stamped(QStringLiteral("\r\n")) + resultsText);
}

QString AutoPingLog::stamped(const QString& afterStamp) const
{
    return kEntryStart + timeStamp(now_()) + afterStamp;
}

void AutoPingLog::append(const QString& entry) const
{
    // A monitor that cannot log goes on pinging; the reporter tells the user.
    const FileWriter::Result written = LogToFile(filePath_, entry);
    if (reporter_)
        reporter_->note(filePath_, written);
}
