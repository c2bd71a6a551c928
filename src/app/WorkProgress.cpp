/*
 * Puts a progress state into words, leaving out the total while it is unknown and the responders
 * when they are not set.
 */
#include "app/WorkProgress.h"

namespace {

const char* unitName(WorkProgress::Unit unit)
{
    switch (unit) {
    case WorkProgress::Unit::Addresses:
        return "addresses";
    case WorkProgress::Unit::Hops:
        return "hops";
    case WorkProgress::Unit::Bytes:
        return "bytes";
    case WorkProgress::Unit::Ports:
        return "ports";
    case WorkProgress::Unit::Protocols:
        return "protocols";
    }
    return "";
}

} // namespace

QString WorkProgress::text() const
{
    const QString name = QString::fromLatin1(unitName(unit));
    // With 120 done, a total of 254 gives "120 of 254 addresses" and a total of 0 gives "120
    // addresses".
    QString words = totalKnown() ? QStringLiteral("%1 of %2 %3").arg(done).arg(total).arg(name)
                                 : QStringLiteral("%1 %2").arg(done).arg(name);
    // Tests that a count is set, not that it is above zero: 0 gives ", 0 responding".
    if (responders)
        words += QStringLiteral(", %1 responding").arg(*responders);
    return words;
}
