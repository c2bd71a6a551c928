/*
 * Gives out a control message's data only when the message and the buffer both hold enough bytes.
 */
#include "support/ControlMessage.h"

const unsigned char* controlMessageData(const msghdr& header, cmsghdr* entry, std::size_t size)
{
    const auto* end = static_cast<const unsigned char*>(header.msg_control) + header.msg_controllen;
    const unsigned char* data = CMSG_DATA(entry);
    // data <= end is tested before the subtraction, because a negative difference would become a
    // huge size_t and pass.
    return entry->cmsg_len >= CMSG_LEN(size) && data <= end && std::size_t(end - data) >= size ? data
                                                                                               : nullptr;
}
