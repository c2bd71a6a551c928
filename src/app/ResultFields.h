#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>

// The conventions of result records, so that every tool writes the same kind
// of value under the same kind of key: addresses as dotted strings, durations
// as numbers with their unit in the key ("rtt_us", "rtt_ms"), errors and
// status codes as a number with its text.
class ResultFields {
public:
    // An IPv4 address in host byte order, as "192.0.2.1".
    static QString ipv4(std::uint32_t address);
    // Adds `<name>_us` (whole microseconds) and `<name>_ms` (whole milliseconds,
    // as the results text shows them, rounded down) to `fields`.
    static void addDuration(QJsonObject& fields, const QString& name, qint64 microseconds);
    // The same for a duration whose text shows milliseconds measured on a
    // clock of their own: `<name>_ms` is `shownMilliseconds`, as the text has
    // it, and may differ from `<name>_us` / 1000 by a tick of that clock.
    static void addDuration(QJsonObject& fields, const QString& name, qint64 microseconds,
                            qint64 shownMilliseconds);
    // Adds `<name>_us` and `<name>_ms` as null: a duration that was never
    // measured (no reply came) is there, without a value.
    static void addNoDuration(QJsonObject& fields, const QString& name);
    // Adds "error_code" and "error_text": a sockets error or the tab's own
    // error number, with the text the results show for it, its line breaks
    // as "\n" (never CR).
    static void addError(QJsonObject& fields, int code, const QString& text);
    // The fields of an "error" record on its own: addError() with `text` on one
    // line, its line breaks and runs of spaces made single spaces.
    static QJsonObject error(int code, const QString& text);
    // Adds "status_code" and "status_text": a protocol's status (an HTTP status,
    // an echo status) with its text.
    static void addStatus(QJsonObject& fields, int code, const QString& text);
};
