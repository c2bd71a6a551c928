#pragma once

#include <cstddef>
#include <sys/socket.h>

// The data of control message `entry` of `header`, as recvmsg() filled it in,
// when the entry holds at least `size` bytes; null otherwise. A control buffer
// too small for all the kernel had (MSG_CTRUNC) ends in a cut entry, whose
// length may claim more than the buffer holds.
const unsigned char* controlMessageData(const msghdr& header, cmsghdr* entry, std::size_t size);
