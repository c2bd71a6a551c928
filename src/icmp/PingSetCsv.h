#pragma once

#include "icmp/PingSetResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <optional>

// The rows of the AutoPing CSV log: one ping set each, in UTF-8 with CRLF
// line ends, fields quoted where they hold a comma, a quote or a line end.
// Columns: time (ISO 8601 with its UTC offset), host, address, sent,
// received, loss percent, then minimum, average and maximum round trip in ms,
// empty when the set timed no reply.
class PingSetCsv {
public:
    static QByteArray header();
    static QByteArray row(const PingSetResult& set);
    // The set of one row (without its line end); nullopt for the header row
    // and for anything that is not a whole row. Read back, the time is local.
    static std::optional<PingSetResult> parseRow(QByteArrayView line);

    // One field as written, quoted when it needs to be.
    static QByteArray quoted(const QString& field);
    // The fields of one line; nullopt when a quote is left open.
    static std::optional<QStringList> splitFields(QByteArrayView line);
};
