#pragma once

// Host lookups by name and by address that never block the caller's thread:
// each runs the system resolver on a worker thread and reports back through
// finished() on the thread that owns this object.

#include "support/HostEntry.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class HostLookup : public QObject {
    Q_OBJECT
public:
    // Answers lookups in place of the system resolver, on the worker thread:
    // each returns 0 or a sockets error and fills the entry. An empty function
    // leaves that kind of lookup to the system resolver. Tests give their own,
    // since the system resolver may pass a name on to a daemon (nscd, a local
    // resolver) outside the test's network namespace.
    struct Resolver {
        std::function<int(const QString& name, HostEntry& entry)> byName;
        std::function<int(quint32 address, HostEntry& entry)> byAddress;
    };

    explicit HostLookup(QObject* parent = nullptr);
    // `resolver` is read at each lookup and must outlive this object.
    explicit HostLookup(const Resolver& resolver, QObject* parent = nullptr);
    // Lookups still running are abandoned; they never report.
    ~HostLookup() override;

    // Each returns the id of the started lookup, or 0 when none could start
    // (the reason is the thread's last sockets error).
    std::uint64_t lookupByName(const QString& name);
    std::uint64_t lookupByAddress(quint32 address);

    // Drops the lookup's result, even one already on its way. False when the
    // id is not pending.
    bool cancel(std::uint64_t id);
    bool isPending(std::uint64_t id) const { return pending_.count(id) != 0; }

    // The address of a dotted IPv4 text, with inet_addr()'s rules (one to four
    // parts, decimal, octal or hexadecimal), in host byte order; a text with
    // anything after the address is none. Note that
    // inet_addr() cannot tell 255.255.255.255 from a failure; callers that
    // treat INADDR_NONE as "a name" check for 0xFFFFFFFF themselves.
    static std::optional<quint32> parseDottedAddress(const QString& text);

signals:
    // `error` is 0 or a sockets error (WSAHOST_NOT_FOUND ... WSANO_DATA).
    void finished(std::uint64_t id, int error, const HostEntry& entry);

private:
    struct Channel;

    std::uint64_t start(std::function<int(HostEntry&)> work);
    void deliver(std::uint64_t id, int error, const HostEntry& entry);

    const Resolver* resolver_ = nullptr;
    std::shared_ptr<Channel> channel_;
    std::set<std::uint64_t> pending_;
    std::uint64_t nextId_ = 1;
};
