#pragma once

#include "support/FileWriter.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

// Tells when the writes to a file begin to fail and when they work again:
// once for each run of failures, however many writes fail in it, so that a
// monitor on a full disk neither goes on in silence nor floods its user. The
// logs, the settings store and the history lists report every write here;
// the front ends show what it tells (a status line, standard error, a record).
class WriteReporter : public QObject {
    Q_OBJECT
public:
    struct Notice {
        QString filePath;
        bool failing = false;
        int osError = 0; // errno of the failure, 0 when unknown or working again
        QString text;    // what the user is told

        // The record of the notice: type "error" for a failure, with
        // "error_code" (the errno) and "error_text"; "notice" with "text"
        // when the writes work again. Both have "file", the file's name.
        QString recordType() const;
        QJsonObject recordFields() const;
    };

    // Notes how a write to `filePath` went.
    void note(const QString& filePath, const FileWriter::Result& result);

    bool failing(const QString& filePath) const { return failures_.contains(filePath); }
    // The failures not yet over, for a front end that comes after they were
    // told (the settings store writes before any front end listens).
    QList<Notice> failures() const { return failures_.values(); }

    // "Cannot write autoping.log: No space left on device"
    static QString failureText(const QString& filePath, const FileWriter::Result& result);
    // "autoping.log is written again."
    static QString recoveryText(const QString& filePath);

signals:
    void noticed(const WriteReporter::Notice& notice);

private:
    // One per file whose last write failed; the program writes a handful of files.
    QMap<QString, Notice> failures_;
};
