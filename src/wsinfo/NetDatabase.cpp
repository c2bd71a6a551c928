/*
 * Asks the C library's reentrant netdb calls for one entry and copies what they find into Qt
 * strings. Both look-ups hand a callable to the same retry loop, which owns the buffer and
 * enlarges it while the call answers ERANGE. The callable returns the entry paired with the error
 * code and the loop passes on the entry alone, so an absent entry and a failed call both reach the
 * caller as nullopt.
 */
#include "wsinfo/NetDatabase.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <vector>

namespace {
// An entry whose lines do not fit is asked again with a larger buffer, up to
// this size; beyond it the entry counts as absent.
constexpr std::size_t kFirstBufferSize = 1024;
constexpr std::size_t kMaxBufferSize = 1024 * 1024;

// Calls `lookup(buffer, size)` until the entry fits; returns its result.
template <class Lookup> auto withBuffer(Lookup lookup)
{
    std::vector<char> buffer(kFirstBufferSize);
    for (;;) {
        const auto found = lookup(buffer.data(), buffer.size());
        if (found.second != ERANGE || buffer.size() >= kMaxBufferSize)
            return found.first;
        // The sizes run 1024, 4096, 16384, 65536, 262144, 1048576; the last is kMaxBufferSize
        // exactly, so one try is made at the full limit before giving up.
        buffer.resize(buffer.size() * 4);
    }
}
} // namespace

std::optional<NetDatabase::Service> NetDatabase::serviceByPort(int port, const char* protocol)
{
    return withBuffer([&](char* buffer, std::size_t size) -> std::pair<std::optional<Service>, int> {
        servent entry{};
        servent* found = nullptr;
        const int error =
            getservbyport_r(htons(static_cast<uint16_t>(port)), protocol, &entry, buffer, size, &found);
        if (error != 0 || !found)
            return {std::nullopt, error};
        // The strings found point into the buffer, which is freed when withBuffer() returns, so
        // they are copied here.
        Service service{QString::fromLocal8Bit(found->s_name), {}};
        for (char** alias = found->s_aliases; alias && *alias; ++alias)
            service.aliases << QString::fromLocal8Bit(*alias);
        return {service, 0};
    });
}

std::optional<NetDatabase::Protocol> NetDatabase::protocolByNumber(int number)
{
    return withBuffer([&](char* buffer, std::size_t size) -> std::pair<std::optional<Protocol>, int> {
        protoent entry{};
        protoent* found = nullptr;
        const int error = getprotobynumber_r(number, &entry, buffer, size, &found);
        if (error != 0 || !found)
            return {std::nullopt, error};
        Protocol protocol{QString::fromLocal8Bit(found->p_name), {}};
        for (char** alias = found->p_aliases; alias && *alias; ++alias)
            protocol.aliases << QString::fromLocal8Bit(*alias);
        return {protocol, 0};
    });
}
