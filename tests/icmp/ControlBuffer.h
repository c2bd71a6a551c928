#pragma once

#include <cstddef>
#include <cstring>
#include <sys/socket.h>

// Control data as recvmsg() hands it over, built entry by entry, in a buffer
// that is zero past what was added.
struct ControlBuffer {
    alignas(cmsghdr) unsigned char bytes[512] = {};
    std::size_t used = 0;

    // Appends an entry with `size` data bytes whose header claims `claimed`
    // of them (all of them unless given).
    void add(int level, int type, const void* data, std::size_t size, std::size_t claimed = ~std::size_t(0))
    {
        cmsghdr entry{};
        entry.cmsg_len = CMSG_LEN(claimed == ~std::size_t(0) ? size : claimed);
        entry.cmsg_level = level;
        entry.cmsg_type = type;
        std::memcpy(bytes + used, &entry, sizeof entry);
        std::memcpy(bytes + used + CMSG_LEN(0), data, size);
        used += CMSG_SPACE(size);
    }

    // The message header of the buffer's first `length` bytes (all that was added unless given).
    msghdr header(std::size_t length = ~std::size_t(0))
    {
        msghdr message{};
        message.msg_control = bytes;
        message.msg_controllen = length == ~std::size_t(0) ? used : length;
        return message;
    }
};
