#pragma once

#include <cstddef>

// Every operator new and delete of a test program goes through a counter: the
// program links allocation_counter.cpp, which replaces them. A program that
// loads the plug-in exports the replacements, so the plug-in's calls are
// counted too. Lets a test show that a call allocates nothing, that a life
// gives back every block, and make allocations fail on purpose.
namespace allocation_counter {

// operator new calls so far, failed ones included.
size_t allocations();
// Blocks handed out and not yet released.
long long liveBlocks();
// The next `successes` allocations succeed, every later one fails until
// stopFailing.
void failAfter(size_t successes);
void stopFailing();

}  // namespace allocation_counter

// Counts the allocations made while it is in scope.
class AllocationWatch {
public:
    AllocationWatch() : start(allocation_counter::allocations()) {}
    size_t count() const { return allocation_counter::allocations() - start; }

private:
    size_t start;
};
