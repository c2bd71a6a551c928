/*
 * Narrows the calling thread's capabilities through libcap. Both entry points prepare a complete
 * capability state and hand it to the kernel in one call: keepOnly() fills an empty state, while
 * drop() clears one entry in the current state. Both find the kernel's number for a capability in
 * kCapabilities, so a new enum value needs a row there.
 */
#include "app/ToolCapabilities.h"

#include <cerrno>
#include <memory>
#include <sys/capability.h>
#include <type_traits>

namespace {

constexpr struct {
    ToolCapabilities::Capability capability;
    cap_value_t value;
} kCapabilities[]{
    {ToolCapabilities::NetRaw, CAP_NET_RAW},
    {ToolCapabilities::NetBindService, CAP_NET_BIND_SERVICE},
    {ToolCapabilities::SysTime, CAP_SYS_TIME},
};

struct CapFree {
    void operator()(cap_t caps) const { cap_free(caps); }
};
using Caps = std::unique_ptr<std::remove_pointer_t<cap_t>, CapFree>;

bool holds(cap_t caps, cap_value_t value, cap_flag_t flag)
{
    cap_flag_value_t set = CAP_CLEAR;
    return cap_get_flag(caps, value, flag, &set) == 0 && set == CAP_SET;
}

int apply(cap_t caps)
{
    return cap_set_proc(caps) == 0 ? 0 : errno;
}

} // namespace

int ToolCapabilities::keepOnly(Set kept)
{
    const Caps now(cap_get_proc());
    const Caps wanted(cap_init());
    if (!now || !wanted)
        return errno;
    for (const auto& named : kCapabilities) {
        // A capability that is not permitted now cannot be gained, and asking for it would make
        // the whole cap_set_proc() call fail.
        if ((kept & named.capability) == 0 || !holds(now.get(), named.value, CAP_PERMITTED))
            continue;
        cap_set_flag(wanted.get(), CAP_PERMITTED, 1, &named.value, CAP_SET);
        cap_set_flag(wanted.get(), CAP_EFFECTIVE, 1, &named.value, CAP_SET);
    }
    // The bounding set bounds what a program this one starts could gain; only
    // a thread with CAP_SETPCAP may lower it, so that comes first.
    if (holds(now.get(), CAP_SETPCAP, CAP_EFFECTIVE)) {
        for (cap_value_t value = 0; value < cap_value_t(cap_max_bits()); ++value) {
            if (!holds(wanted.get(), value, CAP_PERMITTED))
                cap_drop_bound(value);
        }
    }
    if (CAP_AMBIENT_SUPPORTED())
        cap_reset_ambient();
    // Comes last because it also takes away CAP_SETPCAP, which the bounding set loop needs.
    return apply(wanted.get());
}

int ToolCapabilities::drop(Capability capability)
{
    const Caps caps(cap_get_proc());
    if (!caps)
        return errno;
    for (const auto& named : kCapabilities) {
        if (named.capability != capability)
            continue;
        // Clearing only the effective flag would not be enough: a thread may raise a capability
        // again while it is still permitted.
        for (const cap_flag_t flag : {CAP_EFFECTIVE, CAP_PERMITTED, CAP_INHERITABLE})
            cap_set_flag(caps.get(), flag, 1, &named.value, CAP_CLEAR);
    }
    return apply(caps.get());
}
