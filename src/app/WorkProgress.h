#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// How far a tab's long command has come: `done` of `total` things, and for a scan
// the hosts that answered so far. A total of 0 is not known yet: the front end
// then shows only that the work goes on.
struct WorkProgress {
    enum class Unit { Addresses, Hops, Bytes, Ports, Protocols };

    Unit unit = Unit::Addresses;
    qint64 done = 0;
    qint64 total = 0;
    std::optional<qint64> responders;

    bool totalKnown() const { return total > 0; }
    // The words a progress bar shows, as "120 of 254 addresses, 3 responding".
    QString text() const;

    bool operator==(const WorkProgress&) const = default;
};
