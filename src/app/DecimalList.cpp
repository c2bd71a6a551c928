/*
 * Converts between comma-separated text and 64-bit numbers; one bad field rejects the whole text.
 */
#include "app/DecimalList.h"

#include <QStringList>

namespace DecimalList {

std::optional<QList<qint64>> parse(const QString& text, qsizetype count)
{
    // Empty fields are kept: "1,,3" counts as three and then fails on the middle one.
    const QStringList fields = text.split(u',');
    if (fields.size() != count)
        return std::nullopt;
    QList<qint64> numbers;
    numbers.reserve(count);
    for (const QString& field : fields) {
        bool ok = false;
        // Numbers beyond 64 bits clear ok as well.
        const qint64 number = field.trimmed().toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        numbers.append(number);
    }
    return numbers;
}

QString join(const QList<qint64>& numbers)
{
    QStringList fields;
    for (qint64 number : numbers)
        fields.append(QString::number(number));
    return fields.join(u',');
}

} // namespace DecimalList
