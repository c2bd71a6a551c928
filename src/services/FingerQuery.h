#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The rules of a finger query of the form user@host: which host is asked and
// what it is asked. "user@host1@host2" asks host2 for "user@host1", which host2
// forwards; a finger proxy is asked for the whole query.
class FingerQuery {
public:
    struct Route {
        QString targetHost; // the host to connect to
        QString userPart;   // what the query asks of the host after its last "@"
        QString refusal;    // why the query goes nowhere (then the rest is empty)
    };

    // `query` is trimmed; `proxyHost` is the proxy when one is in use.
    static Route route(const QString& query, const std::optional<QString>& proxyHost);
    // The request line, with its CR LF: the user part ("/W " first for the
    // verbose form), or the whole query to a proxy, which has its own form.
    static QByteArray request(const QString& query, const QString& userPart, bool verbose, bool viaProxy);
};
