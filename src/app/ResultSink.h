#pragma once

#include <QJsonObject>
#include <QString>

// Receives a command's results as records, beside its results text: one per
// result as it happens (a reply, a hop, a record, a chunk of a reply...). The
// command line's machine-readable output is one such receiver. `type` names
// the kind of result, `fields` holds its values (see ResultFields for the
// conventions every tool keeps).
class ResultSink {
public:
    virtual ~ResultSink() = default;
    virtual void addResult(const QString& type, const QJsonObject& fields) = 0;
};
