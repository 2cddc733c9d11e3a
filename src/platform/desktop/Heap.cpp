#include "platform/desktop/Heap.h"

#include <cstdlib> // defines __GLIBC__ with the C library's own headers

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#endif

namespace desktop {

namespace {

// Blocks from this size on get mappings of their own (the largest value the
// C library takes), and what the first long list of a session takes at its
// peak (all entries of a user over ten years, read and put in order),
// below it.
constexpr int kOwnMappingBytes = 32 << 20;
constexpr long kReserveBytes = 30L << 20;

} // namespace

void KeepHeapForLongLists()
{
#if defined(__GLIBC__)
    // A list's rows (up to some tens of megabytes) come from the heap rather
    // than from mappings of their own, and freed heap stays with the program
    // until far more than a list is free at its top.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The heap is grown once by a reserve whose pages a thread of its own
    // touches and then frees, while the user logs in: the first long list
    // then finds its memory mapped already, as later lists do, instead of
    // taking some thousands of page faults.
    void *reserve = std::malloc(kReserveBytes);
    if (!reserve)
        return;
    try {
        std::thread([reserve] {
            const long page = std::max(4096L, sysconf(_SC_PAGESIZE));
            auto *bytes = static_cast<volatile char *>(reserve);
            for (long at = 0; at < kReserveBytes; at += page)
                bytes[at] = 0;
            std::free(reserve);
        }).detach();
    } catch (const std::system_error &) {
        std::free(reserve); // no thread to spare: the first list takes its pages itself
    }
#endif
}

} // namespace desktop
