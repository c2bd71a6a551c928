/*
 * Turns typed text into a number within the setting's range or into a refusal message, testing
 * first that it is a number and only then the range.
 */
#include "icmp/SetupEntry.h"

#include "app/SettingsCatalog.h"

namespace SetupEntry {

std::variant<int, QString> check(const KnownSetting& setting, bool digitsOnly, const QString& text)
{
    const QString entry = text.trimmed();
    bool isNumber = !entry.isEmpty();
    if (digitsOnly) {
        // Compared with 0 to 9 directly, as QChar::isDigit() would also admit digits of other
        // scripts; "+5" is refused here too.
        for (const QChar c : entry)
            isNumber = isNumber && c >= u'0' && c <= u'9';
    }
    qlonglong value = 0;
    if (isNumber) {
        bool ok = false;
        // When a digits-only entry overflows, -1 stands in for it, which the range check refuses
        // as long as the setting's minimum is not negative.
        value = entry.toLongLong(&ok);
        // Digits beyond a 64-bit number are still a number, just out of range.
        if (!ok && !digitsOnly)
            isNumber = false;
        else if (!ok)
            value = -1;
    }
    if (!isNumber)
        return QString::fromLatin1(digitsOnly ? "Please enter a positive integer."
                                              : "Please enter an integer.");
    if (value < setting.minimum || value > setting.maximum)
        return QStringLiteral("Please enter an integer between %1 and %2.")
            .arg(setting.minimum)
            .arg(setting.maximum);
    return int(value);
}

} // namespace SetupEntry
