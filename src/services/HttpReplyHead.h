#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <utility>

// The status line and header fields of an HTTP reply, read from its header
// block. Pure: bytes in, values out. A block that does not begin with an HTTP
// status line has status 0 and no fields.
struct HttpReplyHead {
    int statusCode = 0;
    QString statusText; // the reason phrase: "OK", "Moved Permanently"...
    // Name and value of each field in the order they came, read as UTF-8 (as
    // servers write a Location), values trimmed and folded lines joined by a blank.
    QList<std::pair<QString, QString>> fields;

    static HttpReplyHead parse(QByteArrayView header);
    // The value of the first field named `name` (letter case aside); empty when none is.
    QString field(QStringView name) const;
};
