#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZELVO_PROBE_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVO_PROBE_SANITIZED_ALLOCATOR 1
#endif
#endif

// Every heap block of a test program goes through a counter. Lets a test show
// that a call allocates nothing, that a life gives back every block, and make
// allocations fail on purpose.
//
// Where it counts: a program that loads the plug-in (ZELVO_COUNT_AT_C_HEAP)
// counts at the C heap, whose malloc family it replaces and exports
// (realtime_probe.cpp): both its own operator new and the plug-in's, which
// comes with the plug-in's own C++ runtime, take their blocks there. Every
// other program, and any under AddressSanitizer (which owns the C heap, and
// where the plug-in shares the program's C++ runtime), counts at operator new
// and delete, which allocation_counter.cpp replaces.
#if defined(ZELVO_COUNT_AT_C_HEAP) && !defined(ZELVO_PROBE_SANITIZED_ALLOCATOR)
#define ZELVO_COUNTER_AT_C_HEAP 1
#endif

namespace allocation_counter {

// Allocations so far, failed ones included.
size_t allocations();
// Blocks handed out and not yet released.
long long liveBlocks();
// The next `successes` allocations succeed, every later one fails until
// stopFailing.
void failAfter(size_t successes);
void stopFailing();

#ifdef ZELVO_COUNTER_AT_C_HEAP
// For the replaced malloc family: whether a request may succeed (counting it),
// and the blocks handed out and given back.
bool admit();
void handedOut();
void givenBack();
#endif

}  // namespace allocation_counter

// Counts the allocations made while it is in scope.
class AllocationWatch {
public:
    AllocationWatch() : start(allocation_counter::allocations()) {}
    size_t count() const { return allocation_counter::allocations() - start; }

private:
    size_t start;
};
