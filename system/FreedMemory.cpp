#include "FreedMemory.h"

// Any C library header defines __GLIBC__ where the library is glibc; tested
// before one was included, the calls below were compiled out.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tamvolo {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Unlike a fixed threshold for mapping large blocks on their own, this
    // leaves the blocks a keystroke's preview allocates again and again in
    // the heap, where they cost no new page faults.
    ::malloc_trim(0);
#endif
}

void ShareOneHeapAcrossThreads() {
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace tamvolo
