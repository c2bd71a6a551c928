/*
 * Lifts the process's soft descriptor limit to its hard limit, and reports no failure.
 */
#include "support/DescriptorLimit.h"

#include <sys/resource.h>

void DescriptorLimit::raiseToHardLimit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == files.rlim_max)
        return;
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
}
