/*
 * Trims the glibc heap on request unless an atomic flag, settable from any thread, says the
 * process is ending.
 */
#include "platform/FreeHeapPages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>

namespace qw {

namespace {
std::atomic<bool> processEnding{false};
} // namespace

void returnFreeHeapPages()
{
#if defined(__GLIBC__)
    if (!processEnding.load(std::memory_order_relaxed))
        ::malloc_trim(0);
#endif
}

void setProcessEnding(bool ending)
{
    processEnding.store(ending, std::memory_order_relaxed);
}

} // namespace qw
