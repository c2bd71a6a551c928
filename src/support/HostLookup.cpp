/*
 * Runs blocking resolver calls on detached threads, one for each lookup, and reports results
 * through the owner's event loop. A lookup starts with an id held in pending_; its worker
 * resolves, then posts deliver() through the shared Channel, and finished() is emitted only if the
 * id is still pending. Cancelling or destroying the object therefore never waits for the resolver.
 * Addresses are in host byte order on this side and in network order towards the system calls.
 */
#include "support/HostLookup.h"

#include "support/SocketsError.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <system_error>
#include <thread>
#include <vector>

// Shared by the object and its workers. A worker that finishes after the
// object has gone finds no owner and drops its result.
struct HostLookup::Channel {
    // Guards owner, and is held while a result is posted, so the object cannot be destroyed
    // between the check and the post.
    std::mutex mutex;
    HostLookup* owner = nullptr;
};

namespace {

constexpr std::size_t kFirstBufferSize = 1024;
// Doubling from 1024 gets here in ten steps; if even this is too small, ERANGE is reported as an
// error instead of trying on.
constexpr std::size_t kLargestBufferSize = 1024 * 1024;

void fillEntry(const hostent& host, HostEntry& entry)
{
    entry.officialName = QString::fromLocal8Bit(host.h_name);
    for (char** alias = host.h_aliases; alias && *alias; ++alias)
        entry.aliases.append(QString::fromLocal8Bit(*alias));
    // Other address families keep their names but add no addresses, as the loop below copies
    // exactly four bytes for each.
    if (host.h_addrtype != AF_INET || host.h_length != sizeof(in_addr))
        return;
    for (char** address = host.h_addr_list; address && *address; ++address) {
        in_addr ipv4{};
        // Copied rather than cast, because a char pointer promises no alignment for in_addr.
        std::memcpy(&ipv4, *address, sizeof ipv4);
        entry.addresses.append(ntohl(ipv4.s_addr));
    }
}

// Runs one of the reentrant resolver calls, growing its buffer as it asks.
template <typename Call> int resolve(HostEntry& entry, Call call)
{
    std::vector<char> buffer(kFirstBufferSize);
    for (;;) {
        hostent host{};
        hostent* found = nullptr;
        int hostError = 0;
        const int result = call(&host, buffer.data(), buffer.size(), &found, &hostError);
        if (result == ERANGE && buffer.size() < kLargestBufferSize) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // The hostent points into buffer, so everything must be copied into entry before this
        // function returns.
        if (found) {
            fillEntry(*found, entry);
            return 0;
        }
        return socketsErrorFromHostError(hostError, result);
    }
}

} // namespace

HostLookup::HostLookup(QObject* parent) : QObject(parent), channel_(std::make_shared<Channel>())
{
    channel_->owner = this;
}

HostLookup::HostLookup(const Resolver& resolver, QObject* parent) : HostLookup(parent)
{
    // Only the pointer is kept, so the resolver must outlive the lookups started here. Workers
    // already running hold their own copies of its functions.
    resolver_ = &resolver;
}

HostLookup::~HostLookup()
{
    std::lock_guard lock(channel_->mutex);
    channel_->owner = nullptr;
}

std::uint64_t HostLookup::lookupByName(const QString& name)
{
    if (resolver_ && resolver_->byName)
        return start([byName = resolver_->byName, name](HostEntry& entry) { return byName(name, entry); });
    return start([name = name.toUtf8()](HostEntry& entry) {
        return resolve(entry,
                       [&](hostent* host, char* buffer, std::size_t size, hostent** found, int* error) {
                           return gethostbyname_r(name.constData(), host, buffer, size, found, error);
                       });
    });
}

std::uint64_t HostLookup::lookupByAddress(quint32 address)
{
    if (resolver_ && resolver_->byAddress)
        return start([byAddress = resolver_->byAddress, address](HostEntry& entry) {
            return byAddress(address, entry);
        });
    return start([address](HostEntry& entry) {
        in_addr ipv4{};
        ipv4.s_addr = htonl(address);
        return resolve(
            entry, [&](hostent* host, char* buffer, std::size_t size, hostent** found, int* error) {
                return gethostbyaddr_r(&ipv4, sizeof ipv4, AF_INET, host, buffer, size, found, error);
            });
    });
}

std::uint64_t HostLookup::start(std::function<int(HostEntry&)> work)
{
    const std::uint64_t id = nextId_++;
    try {
        // The worker captures the channel and not this, since the object may be gone before the
        // resolver returns.
        std::thread([channel = channel_, id, work = std::move(work)] {
            HostEntry entry;
            const int error = work(entry);
            // Locked only after the work is done, so a slow lookup never holds up the destructor.
            std::lock_guard lock(channel->mutex);
            HostLookup* owner = channel->owner;
            if (owner) {
                // Queued, so deliver() runs in the owner's thread; Qt discards the call if the
                // owner is destroyed first.
                QMetaObject::invokeMethod(
                    owner, [owner, id, error, entry] { owner->deliver(id, error, entry); },
                    Qt::QueuedConnection);
            }
        }).detach();
    } catch (const std::system_error&) {
        setLastSocketsError(WSAENOBUFS);
        return 0;
    }
    // Inserting after the thread has started is early enough when called from the owner's thread:
    // the queued deliver() cannot run until control returns to its event loop.
    pending_.insert(id);
    return id;
}

void HostLookup::deliver(std::uint64_t id, int error, const HostEntry& entry)
{
    // A cancelled id is no longer in the set, so its late result ends here without a signal.
    if (pending_.erase(id) != 0)
        emit finished(id, error, entry);
}

bool HostLookup::cancel(std::uint64_t id)
{
    // The thread runs on to its end; only its result is dropped. False means the id was unknown,
    // delivered or already cancelled.
    return pending_.erase(id) != 0;
}

std::optional<quint32> HostLookup::parseDottedAddress(const QString& text)
{
    // inet_aton() stops at white space and takes what came before it, so
    // "127.0.0.1 10.6.6.6" would be the first address.
    const auto isAddressCharacter = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') ||
               c == u'x' || c == u'X' || c == u'.';
    };
    if (!std::all_of(text.begin(), text.end(), isAddressCharacter))
        return std::nullopt;
    in_addr address{};
    if (inet_aton(text.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return ntohl(address.s_addr);
}
