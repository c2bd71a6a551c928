/*
 * Writes durations, errors and statuses into JSON records under fixed key names, so that a reader
 * finds the same pair of keys whichever tool made the record. The functions keep no state and
 * change only the object they are given or return.
 */
#include "app/ResultFields.h"

#include "support/DnsText.h"

QString ResultFields::ipv4(std::uint32_t address)
{
    return DnsText::dotted(address);
}

void ResultFields::addDuration(QJsonObject& fields, const QString& name, qint64 microseconds)
{
    fields.insert(name + QStringLiteral("_us"), microseconds);
    // Integer division drops the fraction: 1999 microseconds give 1 ms.
    fields.insert(name + QStringLiteral("_ms"), microseconds / 1000);
}

void ResultFields::addDuration(QJsonObject& fields, const QString& name, qint64 microseconds,
                               qint64 shownMilliseconds)
{
    fields.insert(name + QStringLiteral("_us"), microseconds);
    fields.insert(name + QStringLiteral("_ms"), shownMilliseconds);
}

void ResultFields::addNoDuration(QJsonObject& fields, const QString& name)
{
    fields.insert(name + QStringLiteral("_us"), QJsonValue::Null);
    fields.insert(name + QStringLiteral("_ms"), QJsonValue::Null);
}

void ResultFields::addError(QJsonObject& fields, int code, const QString& text)
{
    fields.insert(QStringLiteral("error_code"), code);
    // A server's words keep their line breaks, each as one "\n" whatever
    // the server ended its lines with.
    QString lines = text;
    // The pair goes first; otherwise the CR of a CR LF would become a second line break.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    fields.insert(QStringLiteral("error_text"), lines);
}

QJsonObject ResultFields::error(int code, const QString& text)
{
    QJsonObject fields;
    // simplified() also trims both ends, and leaves addError() no line breaks to convert.
    addError(fields, code, text.simplified());
    return fields;
}

void ResultFields::addStatus(QJsonObject& fields, int code, const QString& text)
{
    fields.insert(QStringLiteral("status_code"), code);
    fields.insert(QStringLiteral("status_text"), text);
}
