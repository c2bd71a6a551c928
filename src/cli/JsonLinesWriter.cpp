#include "cli/JsonLinesWriter.h"

#include "cli/VisibleControls.h"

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
    summary.insert(QStringLiteral("schema"), kSchema);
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
    if (beforeWrite_)
        beforeWrite_();
    out_ << line(object) << '\n';
    out_.flush();
}

QString JsonLinesWriter::line(const QJsonObject& object)
{
    const QString json = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // These characters only occur inside strings, where an escape is as valid;
    // a character past U+FFFF is escaped as its two surrogates.
    QString safe;
    safe.reserve(json.size());
    const QStringView view(json);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < view.size(); ++i) {
        const QChar c = view[i];
        const bool pair = c.isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(c, view[i + 1]) : c.unicode();
        const qsizetype length = pair ? 2 : 1;
        if ((code >= 0x7F && code <= 0x9F) || isInvisibleCharacter(code)) {
            safe += view.sliced(runStart, i - runStart);
            for (const QChar unit : view.sliced(i, length))
                safe += QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0'));
            runStart = i + length;
        }
        i += length - 1;
    }
    safe += view.sliced(runStart);
    return safe;
}
