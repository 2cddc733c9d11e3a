#include "platform/desktop/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace desktop {

void KeepHeapForLongLists()
{
#if defined(__GLIBC__)
    // A list's rows (up to some tens of megabytes) come from the heap rather
    // than from mappings of their own, and freed heap stays with the program
    // until far more than a list is free at its top.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

} // namespace desktop
