#pragma once

#include <QStringList>
#include <span>

// Whois servers that answer on port 43 today, shipped with the program because
// no server answers a request for the list. The Setup dialog offers them below
// the user's own entries; they are never written into the user's history.
class WhoisServerList {
public:
    struct Server {
        const char* host;
        const char* holds; // what it answers for
    };

    static std::span<const Server> wellKnown();
    // The drop-down list of the Setup dialog: the user's `history` first, then
    // the shipped servers that are not in it (letter case ignored).
    static QStringList choices(const QStringList& history);
};
