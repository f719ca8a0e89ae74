#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

// Storage for the arrays of a long path (millions of levels and random numbers, tens of
// megabytes each), which a walk writes once from start to end.
//
// - Fresh memory costs a page fault per page on first touch, and a large block comes fresh
//   from the system whenever a path outgrows the last one. With 4 KB pages that is some 16 000
//   faults for 64 MB, often more time than the walk itself. Where the system offers large pages
//   on request (Linux's transparent huge pages), a large block asks for them: about 32 faults
//   instead. Elsewhere, and for small blocks, memory comes from operator new as usual; the
//   contents are the same either way.
// - Elements made without a value are left uninitialised (default-initialised) rather than
//   zeroed: a vector resized to take a batch of numbers is written at once, so zeroing it first
//   would only double the traffic.
void* allocate_large(std::size_t bytes);
void deallocate_large(void* p, std::size_t bytes) noexcept;

template <class T> struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocate_large(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { deallocate_large(p, n * sizeof(T)); }

    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

template <class T> using LargeVector = std::vector<T, LargeAllocator<T>>;
