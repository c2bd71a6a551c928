#include "support/DescriptorLimit.h"

#include <sys/resource.h>

bool DescriptorLimit::raiseToHardLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return false;
    if (files.rlim_cur == files.rlim_max)
        return true;
    files.rlim_cur = files.rlim_max;
    return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
}
