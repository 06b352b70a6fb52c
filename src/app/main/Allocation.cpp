// The runner's allocation: the small blocks nearly every allocation is come
// from its own store, the rest from the C library (see SmallBlocks).
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/process/SmallBlocks.h"

namespace {

constinit app::SmallBlocks g_blocks(std::size_t{1} << 30);

// The store's owner is the thread that allocates first, before main: the one
// that plays the scenarios. The others take their blocks from the C library.
constinit thread_local bool t_owner = false;
constinit std::atomic<bool> g_ownerChosen = false;

bool OnOwner() {
    if (t_owner) return true;
    bool chosen = false;
    if (g_ownerChosen.load(std::memory_order_relaxed) || !g_ownerChosen.compare_exchange_strong(chosen, true))
        return false;
    t_owner = true;
    return true;
}

void* FromTheLibrary(std::size_t n) {
    for (;;) {
        if (void* p = std::malloc(n ? n : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

void* operator new(std::size_t n) {
    if (n - 1 < app::SmallBlocks::kMaxBlock && OnOwner())
        if (void* p = g_blocks.Take(n)) return p;
    return FromTheLibrary(n);
}

void operator delete(void* p) noexcept {
    if (g_blocks.Owns(p))
        g_blocks.Give(p, 0, OnOwner());
    else
        std::free(p);
}

void operator delete(void* p, std::size_t n) noexcept {
    if (g_blocks.Owns(p))
        g_blocks.Give(p, n, OnOwner());
    else
        std::free(p);
}
