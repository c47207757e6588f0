#pragma once

#include <cstddef>

// Every operator new and delete of the test process, the loaded plug-in's
// included, goes through a counter (the test binary replaces them and exports
// the replacements). Lets a test show that a call allocates nothing, and
// make allocations fail on purpose.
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
