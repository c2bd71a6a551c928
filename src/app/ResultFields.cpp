#include "app/ResultFields.h"

#include "support/DnsText.h"

QString ResultFields::ipv4(std::uint32_t address)
{
    return DnsText::dotted(address);
}

void ResultFields::addDuration(QJsonObject& fields, const QString& name, qint64 microseconds)
{
    fields.insert(name + QStringLiteral("_us"), microseconds);
    fields.insert(name + QStringLiteral("_ms"), microseconds / 1000);
}

void ResultFields::addDuration(QJsonObject& fields, const QString& name, qint64 microseconds,
                               qint64 shownMilliseconds)
{
    fields.insert(name + QStringLiteral("_us"), microseconds);
    fields.insert(name + QStringLiteral("_ms"), shownMilliseconds);
}

void ResultFields::addError(QJsonObject& fields, int code, const QString& text)
{
    fields.insert(QStringLiteral("error_code"), code);
    fields.insert(QStringLiteral("error_text"), text);
}

QJsonObject ResultFields::error(int code, const QString& text)
{
    QJsonObject fields;
    addError(fields, code, text.simplified());
    return fields;
}

void ResultFields::addStatus(QJsonObject& fields, int code, const QString& text)
{
    fields.insert(QStringLiteral("status_code"), code);
    fields.insert(QStringLiteral("status_text"), text);
}
