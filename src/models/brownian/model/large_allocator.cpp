#include "models/brownian/model/large_allocator.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdlib>
#endif

namespace {
#if defined(__linux__)
// The size of a transparent huge page on x86-64 and on most arm64 kernels, and the least block
// worth one.
constexpr std::size_t huge_page = std::size_t{2} << 20;
constexpr std::size_t large_block = 2 * huge_page;

std::size_t rounded_to_huge_pages(std::size_t bytes) {
    return (bytes + huge_page - 1) / huge_page * huge_page;
}
#endif
} // namespace

void* allocate_large(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= large_block) {
        const std::size_t size = rounded_to_huge_pages(bytes);
        void* p = std::aligned_alloc(huge_page, size);
        if (p == nullptr)
            throw std::bad_alloc();
        // Advice only: a kernel without huge pages, or with none free, gives small ones.
        madvise(p, size, MADV_HUGEPAGE);
        return p;
    }
#endif
    return ::operator new(bytes);
}

void deallocate_large(void* p, std::size_t bytes) noexcept {
#if defined(__linux__)
    if (bytes >= large_block) {
        std::free(p);
        return;
    }
#endif
    ::operator delete(p);
}
