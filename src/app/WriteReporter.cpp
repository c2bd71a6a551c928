#include "app/WriteReporter.h"

#include "app/ResultFields.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace {
QString fileNameOf(const QString& filePath)
{
    return QFileInfo(filePath).fileName();
}
} // namespace

QString WriteReporter::Notice::recordType() const
{
    return failing ? QStringLiteral("error") : QStringLiteral("notice");
}

QJsonObject WriteReporter::Notice::recordFields() const
{
    QJsonObject fields =
        failing ? ResultFields::error(osError, text) : QJsonObject{{QStringLiteral("text"), text}};
    fields.insert(QStringLiteral("file"), fileNameOf(filePath));
    return fields;
}

QString WriteReporter::failureText(const QString& filePath, const FileWriter::Result& result)
{
    // The system's own words ("No space left on device") over Qt's, which
    // differ from call to call for the same cause; a lock kept by another
    // program is said in the lock's words ("Resource temporarily unavailable"
    // would puzzle).
    QString reason = result.errorText;
    if (result.osError != 0 && result.osError != EWOULDBLOCK)
        reason = QString::fromLocal8Bit(std::strerror(result.osError));
    if (reason.isEmpty())
        reason = QStringLiteral("unknown error");
    return QStringLiteral("Cannot write %1: %2").arg(fileNameOf(filePath), reason);
}

QString WriteReporter::recoveryText(const QString& filePath)
{
    return QStringLiteral("%1 is written again.").arg(fileNameOf(filePath));
}

void WriteReporter::note(const QString& filePath, const FileWriter::Result& result)
{
    const bool wasFailing = failing(filePath);
    if (result.ok) {
        if (!wasFailing)
            return;
        failures_.remove(filePath);
        emit noticed({filePath, false, 0, recoveryText(filePath)});
        return;
    }
    if (wasFailing)
        return;
    const Notice notice{filePath, true, result.osError, failureText(filePath, result)};
    failures_.insert(filePath, notice);
    emit noticed(notice);
}
