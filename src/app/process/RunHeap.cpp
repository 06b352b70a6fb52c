#include "app/process/RunHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRAMBLEON_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BRAMBLEON_SANITIZER_HEAP 1
#endif
#endif

namespace app {

RunHeap ShapeRunHeap(std::size_t reach) {
    RunHeap heap;
#if defined(__GLIBC__) && !defined(BRAMBLEON_SANITIZER_HEAP)
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    // 32 MB is the most the allocator takes for "large", and far more than a file of ours.
    if (mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 256 << 20) != 1) return heap;
    mallopt(M_TOP_PAD, static_cast<int>(kHuge));
    heap.shaped = true;

    // The huge pages: a 2 MB span may get one only while none of its pages
    // has been touched, but the allocator writes a header where it grows the
    // heap and one where its free top then starts. So the heap's end is moved
    // to one page below a 2 MB boundary first (the allocator leaves the space
    // in between alone, as another's, so it never costs a page), and one
    // block as long as the spans and a page makes it grow there: its header
    // in that page, the top's past the spans. Freed, it gives the spans back
    // to the top untouched. Where any step does not come out so, the heap
    // simply stays on small pages.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t spans = (reach + kHuge - 1) / kHuge * kHuge;
    char* const end = static_cast<char*>(sbrk(0));
    if (spans == 0 || end == reinterpret_cast<char*>(-1)) return heap;
    const std::uintptr_t next = (reinterpret_cast<std::uintptr_t>(end) + page + kHuge - 1) & ~(kHuge - 1);
    char* const boundary = reinterpret_cast<char*>(next);
    if (sbrk(static_cast<intptr_t>(boundary - page - end)) == reinterpret_cast<void*>(-1)) return heap;
    // A request of n bytes is a block of n + 8 rounded up to 16: this one ends where the spans end.
    void* const block = std::malloc(spans + page - 16);
    if (block == boundary - page + 16 && static_cast<char*>(sbrk(0)) >= boundary + spans &&
        madvise(boundary, spans, MADV_HUGEPAGE) == 0) {
        heap.hugeStart = boundary;
        heap.hugeBytes = spans;
    }
    std::free(block);
#else
    (void)reach;
#endif
    return heap;
}

}  // namespace app
