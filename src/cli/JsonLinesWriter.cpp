#include "cli/JsonLinesWriter.h"

#include <QJsonDocument>

JsonLinesWriter::JsonLinesWriter(QTextStream& out, QString tool, Clock clock)
    : out_(out), tool_(std::move(tool)), clock_(std::move(clock))
{
}

void JsonLinesWriter::addResult(const QString& type, const QJsonObject& fields)
{
    ++results_;
    write(type, fields);
}

void JsonLinesWriter::writeSummary(const QJsonObject& fields, Exit exit, int exitStatus,
                                   const QString& exitText)
{
    QJsonObject summary = fields;
    summary.insert(QStringLiteral("results"), results_);
    static const char* const kExitNames[] = {"completed", "error", "stopped"};
    summary.insert(QStringLiteral("exit"), QLatin1String(kExitNames[static_cast<int>(exit)]));
    summary.insert(QStringLiteral("exit_status"), exitStatus);
    if (!exitText.isEmpty())
        summary.insert(QStringLiteral("exit_text"), exitText);
    write(QStringLiteral("summary"), summary);
}

void JsonLinesWriter::write(const QString& type, QJsonObject object)
{
    object.insert(QStringLiteral("tool"), tool_);
    object.insert(QStringLiteral("type"), type);
    object.insert(QStringLiteral("time"), clock_().toUTC().toString(Qt::ISODateWithMs));
    out_ << line(object) << '\n';
    out_.flush();
}

QString JsonLinesWriter::line(const QJsonObject& object)
{
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // These characters only occur inside strings, where an escape is as valid.
    QString safe;
    safe.reserve(json.size());
    for (const QChar c : json) {
        if (c.unicode() >= 0x7F && c.unicode() <= 0x9F)
            safe += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            safe += c;
    }
    return safe;
}
