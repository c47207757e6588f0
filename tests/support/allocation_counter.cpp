/*
 * Counts heap allocations and live blocks, and can make allocations fail after a chosen number of
 * successes. Without ZELVO_COUNTER_AT_C_HEAP it replaces the global operator new and delete, which
 * share one allocate and one release function. With the macro it replaces nothing and offers three
 * hooks for a caller that does the allocating itself. Both builds use the same atomic counters.
 */
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counts attempts, so refused allocations are included. It never goes down.
std::atomic<size_t> allocationCount{0};
// Signed, so more releases than counted allocations show as a negative number instead of wrapping
// round.
std::atomic<long long> liveCount{0};
// Allocations still allowed to succeed; negative means "never fail".
std::atomic<long long> successesLeft{-1};

// Records the attempt and spends one of the remaining successes. After failAfter(2), two calls
// return true and later ones return false until the limit is set anew. The count stops at 0,
// because going on to -1 would switch failing off.
bool allowed()
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    long long left = successesLeft.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0) return false;
        // Two threads cannot spend the same success: if another thread changed the count, the
        // exchange reloads left and the loop decides again.
        if (successesLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return true;
    }
    return true;
}

}  // namespace

namespace allocation_counter {

size_t allocations()
{
    return allocationCount.load();
}

long long liveBlocks()
{
    return liveCount.load();
}

// With 0 the very next allocation fails.
void failAfter(size_t successes)
{
    successesLeft.store(static_cast<long long>(successes));
}

void stopFailing()
{
    successesLeft.store(-1);
}

#ifdef ZELVO_COUNTER_AT_C_HEAP
// To be asked before allocating; false means that the allocation must be reported as failed.
bool admit()
{
    return allowed();
}

// Separate from admit() because an admitted allocation can still fail in the real heap, and only a
// block that exists counts as live.
void handedOut()
{
    liveCount.fetch_add(1, std::memory_order_relaxed);
}

void givenBack()
{
    liveCount.fetch_sub(1, std::memory_order_relaxed);
}
#endif

}  // namespace allocation_counter

#ifndef ZELVO_COUNTER_AT_C_HEAP

namespace {

// Returns null both when the limit refuses the request and when the heap is exhausted; the callers
// turn that into an exception or pass it on.
void* allocate(size_t size, size_t alignment)
{
    if (!allowed()) return nullptr;
    // operator new must return a non-null pointer even for size 0, whereas malloc(0) may return
    // null.
    if (size == 0) size = 1;
    void* block = nullptr;
#ifdef _WIN32
    // Windows has no aligned block that free() takes back: every block is an
    // _aligned_malloc one.
    block = _aligned_malloc(size, alignment);
#else
    // malloc already meets the default alignment; only stricter requests need posix_memalign.
    // Blocks from either can go to free(), so release() need not know which made them.
    if (alignment <= alignof(std::max_align_t)) {
        block = std::malloc(size);
    } else if (posix_memalign(&block, alignment, size) != 0) {
        // The pointer is not dependable after a failed posix_memalign, so it is reset to null.
        block = nullptr;
    }
#endif
    if (block != nullptr) liveCount.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void* allocateOrThrow(size_t size, size_t alignment)
{
    void* block = allocate(size, alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void release(void* block)
{
    // Deleting null is legal and must not lower the live count.
    if (block == nullptr) return;
    liveCount.fetch_sub(1, std::memory_order_relaxed);
#ifdef _WIN32
    // Must pair with _aligned_malloc, which made the block.
    _aligned_free(block);
#else
    std::free(block);
#endif
}

constexpr size_t kDefault = alignof(std::max_align_t);

}  // namespace

void* operator new(size_t size) { return allocateOrThrow(size, kDefault); }
void* operator new[](size_t size) { return allocateOrThrow(size, kDefault); }
// The nothrow forms call allocate() directly, since an exception leaving a noexcept function would
// end the program.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size, kDefault); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size, kDefault); }
void* operator new(size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<size_t>(a)); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<size_t>(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<size_t>(a));
}

// The delete forms ignore size and alignment, as freeing needs only the pointer. They must be
// replaced together with the new forms, so that blocks counted there are also counted out here.
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, size_t) noexcept { release(block); }
void operator delete[](void* block, size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }

#endif
