#include "app/process/SmallBlocks.h"

#include <sys/mman.h>

namespace app {

bool SmallBlocks::Reserve() {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const std::size_t slabs = span_ / kSlab;
    const std::size_t table = (slabs + kSlab - 1) / kSlab * kSlab;  // the slabs' classes, in slabs of their own
    // Reserved only: a page costs memory once it is touched. One huge page
    // more, to start on a boundary of one.
    void* m = ::mmap(nullptr, span_ + table + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
    if (m == MAP_FAILED) return false;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(m) + kHuge - 1) & ~(kHuge - 1);
    ::madvise(reinterpret_cast<void*>(start), span_, MADV_HUGEPAGE);  // a hint: small pages do as well
    base_ = start;
    slabClass_ = reinterpret_cast<std::uint8_t*>(start + span_);
    return true;
}

void* SmallBlocks::TakeSlow(std::size_t k) {
    Class& c = classes_[k];
    // What other threads handed back, all at once.
    if (void* list = handedBack_[k].exchange(nullptr, std::memory_order_acquire)) {
        c.free = *static_cast<void**>(list);
        return list;
    }
    if (base_ == 0) {
        if (failed_) return nullptr;
        if (!Reserve()) {
            failed_ = true;
            return nullptr;
        }
    }
    if (used_ + kSlab > span_) return nullptr;
    char* slab = reinterpret_cast<char*>(base_ + used_);
    slabClass_[used_ / kSlab] = static_cast<std::uint8_t>(k);
    used_ += kSlab;
    const std::size_t block = (k + 1) * 16;
    c.next = slab + block;
    c.end = slab + kSlab / block * block;
    return slab;
}

void SmallBlocks::GiveFromOtherThread(void* p, std::size_t k) {
    void* head = handedBack_[k].load(std::memory_order_relaxed);
    do {
        *static_cast<void**>(p) = head;
    } while (!handedBack_[k].compare_exchange_weak(head, p, std::memory_order_release, std::memory_order_relaxed));
}

}  // namespace app
