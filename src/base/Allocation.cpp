#include "base/Allocation.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void KeepLargeBuffers() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // Served from the heap rather than mapped and unmapped each time (up to the most the
    // allocator takes, 32 MB), and the heap's top kept until this much of it is free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}
