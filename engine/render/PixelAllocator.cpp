// Linux (5.14 and later) maps a range's pages in one madvise call; a kernel
// without it refuses the call and the pages fault in one by one as before.
#include "engine/render/PixelAllocator.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

void prefaultPixelMemory(void* start, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // Below this a buffer spans few pages and the call costs more than it saves.
    constexpr size_t WORTHWHILE = 256 * 1024;
    if (bytes < WORTHWHILE) {
        return;
    }
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Only pages wholly inside the buffer: the ones at its ends may be shared
    // with other allocations, which the call would not harm but need not touch.
    uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(page - 1);
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    }
#else
    (void)start;
    (void)bytes;
#endif
}

} // namespace engine
