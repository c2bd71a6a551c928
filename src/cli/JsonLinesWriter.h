#pragma once

#include "app/ResultSink.h"

#include <QDateTime>
#include <QTextStream>
#include <functional>

// The command line's machine-readable output: JSON Lines, one object per
// result as it comes and a summary object at the end. Every object has "tool",
// "type" and "time" (UTC, ISO 8601 with milliseconds); these three are the
// writer's own and win over a result field of the same name.
class JsonLinesWriter : public ResultSink {
public:
    using Clock = std::function<QDateTime()>;

    JsonLinesWriter(QTextStream& out, QString tool, Clock clock = &QDateTime::currentDateTimeUtc);

    void addResult(const QString& type, const QJsonObject& fields) override;
    // Called before each line is written (to erase a progress line).
    void setBeforeWrite(std::function<void()> beforeWrite) { beforeWrite_ = std::move(beforeWrite); }

    // The version of the result vocabulary (ResultVocabulary) the records keep
    // to: it grows when a key is renamed or changes its meaning or unit.
    static constexpr int kSchema = 1;

    // How a command ended, for its summary.
    enum class Exit { Completed, Error, Stopped };
    // Writes the "summary" object: the page's `fields`, "schema", "results" (the number
    // of result objects written), "exit" ("completed", "error" or "stopped"),
    // "exit_status", and "exit_text" when `exitText` says why.
    void writeSummary(const QJsonObject& fields, Exit exit, int exitStatus, const QString& exitText);

    // One object as a line: compact JSON whose DEL, C1 control and invisible
    // characters (isInvisibleCharacter()) are escaped too, so that a terminal
    // shows the line as it is and in its order.
    static QString line(const QJsonObject& object);

private:
    void write(const QString& type, QJsonObject object);

    QTextStream& out_;
    QString tool_;
    Clock clock_;
    std::function<void()> beforeWrite_;
    int results_ = 0;
};
