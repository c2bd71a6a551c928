#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Takes CAP_NET_RAW out of the calling thread's effective capabilities until
// it goes; on Linux capabilities belong to each thread.
class WithoutRawSockets {
public:
    WithoutRawSockets()
    {
        ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[CAP_TO_INDEX(CAP_NET_RAW)].effective &= ~CAP_TO_MASK(CAP_NET_RAW);
        ok_ = ok_ && ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutRawSockets()
    {
        if (ok_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    bool ok() const { return ok_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};
