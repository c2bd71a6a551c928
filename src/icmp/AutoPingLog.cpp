/*
 * Builds each entry as separator, time stamp and text, and appends it to the file. Alarms and
 * full-set stamps share append(), which asks now_ for the time at each entry.
 */
#include "icmp/AutoPingLog.h"

#include "icmp/PingStatistics.h"
#include "support/SupportLibrary.h"

#include <QLocale>

namespace {
const QString kEntryStart = QStringLiteral("\r\n\r\n\t\t***\r\n");
} // namespace

AutoPingLog::AutoPingLog(QString filePath, std::function<QDateTime()> now)
    : filePath_(std::move(filePath)), now_(std::move(now))
{
}

QString AutoPingLog::timeStamp(const QDateTime& time)
{
    // The C locale's English names, as strftime writes them there.
    return QLocale::c().toString(time, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
}

bool AutoPingLog::checkLoss(const PingStatistics& statistics, int thresholdPercent) const
{
    if (statistics.sent == 0)
        return false;
    // Tested before the threshold, so that a total loss raises the alarm even at a threshold of
    // 100, which 100% does not exceed.
    if (statistics.received == 0) {
        append(QStringLiteral(" no rcvd packets - 100% loss"));
        return true;
    }
    if (qint64(statistics.lossPercent()) > thresholdPercent) {
        append(QStringLiteral(" lost packet count went above autoping threshold"));
        return true;
    }
    return false;
}

void AutoPingLog::logSet(const QString& resultsText) const
{
    // This entry is the stamp alone; the results follow in a write of their own.
    append(QStringLiteral("\r\n"));
    LogToFile(filePath_, resultsText);
}

void AutoPingLog::append(const QString& afterStamp) const
{
    // Log writes are not checked: a monitor that cannot log goes on pinging.
    LogToFile(filePath_, kEntryStart + timeStamp(now_()) + afterStamp);
}
