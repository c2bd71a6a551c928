#pragma once

#include "support/HostLookup.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

// The lookup of an ICMP tool's destination before its first request: a name
// is looked up by name; a dotted address by address when names are wanted,
// and then a failed lookup only leaves the name out; otherwise not at all.
// Each start ends with one finished() from the event loop, unless cancelled.
class DestinationLookup : public QObject {
    Q_OBJECT
public:
    enum class Kind { ByName, ByAddress, None };

    // `resolver` as for HostLookup.
    explicit DestinationLookup(const HostLookup::Resolver& resolver, QObject* parent = nullptr);

    // How `host` is looked up, or nullopt when the lookup cannot start (the
    // reason is the thread's last sockets error).
    std::optional<Kind> start(const QString& host, bool names);
    bool isPending() const { return pending_; }
    // Drops the pending lookup; no report follows.
    void cancel();

signals:
    // `error` is 0 or the sockets error of a failed lookup by name;
    // `address` is 0 when there is none, `name` empty when none is known.
    void finished(int error, std::uint32_t address, const QString& name);

private:
    void onLookupFinished(std::uint64_t id, int error, const HostEntry& entry);
    void finish(int error, std::uint32_t address, const QString& name);

    HostLookup lookup_;
    std::uint64_t lookupId_ = 0;
    std::uint64_t serial_ = 0; // counts starts, so that a cancelled self-posted answer is dropped
    bool pending_ = false;
    bool byAddress_ = false;
    std::uint32_t dotted_ = 0;
};
