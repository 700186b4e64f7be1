#include "platform/FreeHeapPages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qw {

void returnFreeHeapPages()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace qw
