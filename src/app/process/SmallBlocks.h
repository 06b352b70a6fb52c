#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace app {

// The runner's own store of small blocks (up to 512 bytes, in steps of 16),
// which nearly every allocation of a run is: the world is built from tens of
// thousands of them at once and freed at once at its end. A block is cut from
// a slab of its size, or taken back from those freed, in a few instructions
// each way instead of the general allocator's hundred or more, and the slabs
// sit in one reserved span that asks for huge pages.
//
// One thread owns the store (the runner's, which allocates nearly all): only
// it takes blocks; another thread that frees one hands it back through a list
// of its size the owner empties when it runs short. A store set up as a
// constant is usable before any constructor has run, and reserves its span on
// the first block; it never gives memory back.
class SmallBlocks {
public:
    static constexpr std::size_t kMaxBlock = 512;
    static constexpr std::size_t kSlab = std::size_t{64} << 10;

    constexpr explicit SmallBlocks(std::size_t span) : span_(span) {}
    SmallBlocks(const SmallBlocks&) = delete;
    SmallBlocks& operator=(const SmallBlocks&) = delete;

    // A block of at least `size` bytes (1 to kMaxBlock), on the owner's thread;
    // null when the span cannot be reserved or is used up.
    void* Take(std::size_t size) {
        const std::size_t k = ClassOf(size);
        Class& c = classes_[k];
        if (void* b = c.free) {
            c.free = *static_cast<void**>(b);
            return b;
        }
        if (c.next != c.end && !handedBack_[k].load(std::memory_order_relaxed)) {
            void* b = c.next;
            c.next += (k + 1) * 16;
            return b;
        }
        return TakeSlow(k);
    }
    // Whether `p` is one of this store's blocks.
    bool Owns(const void* p) const {
        return reinterpret_cast<std::uintptr_t>(p) - base_ < span_ && base_ != 0;
    }
    // Gives back one of this store's blocks. `size` is what it was taken for,
    // or 0 when the caller does not know it.
    void Give(void* p, std::size_t size, bool onOwner) {
        const std::size_t k = size ? ClassOf(size) : slabClass_[(reinterpret_cast<std::uintptr_t>(p) - base_) / kSlab];
        if (onOwner) {
            *static_cast<void**>(p) = classes_[k].free;
            classes_[k].free = p;
        } else {
            GiveFromOtherThread(p, k);
        }
    }

private:
    static constexpr std::size_t kClasses = kMaxBlock / 16;
    static constexpr std::size_t ClassOf(std::size_t size) { return (size - 1) / 16; }

    struct Class {
        void* free = nullptr;
        char* next = nullptr;  // the rest of its last slab
        char* end = nullptr;
    };

    void* TakeSlow(std::size_t k);
    void GiveFromOtherThread(void* p, std::size_t k);
    bool Reserve();

    std::size_t span_;
    std::uintptr_t base_ = 0;
    std::size_t used_ = 0;  // bytes of the span given to slabs
    bool failed_ = false;
    Class classes_[kClasses] = {};
    std::atomic<void*> handedBack_[kClasses] = {};
    std::uint8_t* slabClass_ = nullptr;  // per slab of the span, the class it holds
};

}  // namespace app
