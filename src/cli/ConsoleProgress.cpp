#include "cli/ConsoleProgress.h"

#include <QLocale>

namespace {
QString bytes(qint64 count)
{
    return QLocale::c().formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
}

QString counted(const WorkProgress& progress, const char* unit)
{
    return progress.totalKnown()
               ? QStringLiteral("%1 of %2 %3").arg(progress.done).arg(progress.total).arg(unit)
               : QStringLiteral("%1 %2").arg(progress.done).arg(unit);
}
} // namespace

QString ConsoleProgress::text(const QString& tool, const WorkProgress& progress)
{
    QString words;
    switch (progress.unit) {
    case WorkProgress::Unit::Addresses:
        words = counted(progress, "addresses");
        break;
    case WorkProgress::Unit::Hops:
        words = progress.totalKnown() ? QStringLiteral("hop %1 of %2").arg(progress.done).arg(progress.total)
                                      : QStringLiteral("hop %1").arg(progress.done);
        break;
    case WorkProgress::Unit::Bytes:
        words = progress.totalKnown() ? bytes(progress.done) + QLatin1String(" of ") + bytes(progress.total)
                                      : bytes(progress.done);
        break;
    case WorkProgress::Unit::Ports:
        words = counted(progress, "ports");
        break;
    case WorkProgress::Unit::Protocols:
        words = counted(progress, "protocols");
        break;
    }
    if (progress.responders)
        words += QStringLiteral(", %1 responders").arg(*progress.responders);
    return tool + QLatin1String(": ") + words;
}

void ConsoleProgress::show(const std::optional<WorkProgress>& progress)
{
    if (!terminal_)
        return;
    if (!progress) {
        erase();
        return;
    }
    if (heldBack_ && heldBack_())
        return;
    // Erasing the rest of the line too: a shorter line leaves nothing of a longer one.
    errors_ << "\r" << text(tool_, *progress) << "\033[K";
    errors_.flush();
    showing_ = true;
}

void ConsoleProgress::erase()
{
    if (!showing_)
        return;
    errors_ << "\r\033[K";
    errors_.flush();
    showing_ = false;
}
