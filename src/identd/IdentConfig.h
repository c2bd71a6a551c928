#pragma once

#include <QString>

// What the IDENT configuration dialog edits.
struct IdentConfig {
    QString userName = QStringLiteral("user");
    bool logging = true;
    int responseType = 0; // IdentProtocol::ResponseType

    bool operator==(const IdentConfig&) const = default;
};
