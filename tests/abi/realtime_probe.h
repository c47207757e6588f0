#pragma once

#include <cstddef>
#include <string>

// Watches, for the whole test process and the plug-in it loads, what a
// real-time thread must never do: allocate or release heap memory (the malloc
// family and, through it, operator new), take a lock, throw, or write through
// buffered stdio. The functions are replaced in the test binary, which exports
// them, so the plug-in's calls resolve to them; under AddressSanitizer, which
// owns the allocator, the allocator's own hooks count instead.
namespace realtime_probe {

struct Counts {
    size_t allocations = 0;
    size_t releases = 0;
    size_t locks = 0;
    size_t throws = 0;
    size_t streamWrites = 0;
};

// Counting happens only between start and stop, on any thread.
void start();
Counts stop();

// How heap calls are seen in this build, for the test's messages.
const char* allocatorWatch();

// The counts in words, for a failure message.
std::string describe(const Counts& counts);

}  // namespace realtime_probe

// Counts what happens while it is in scope.
class RealtimeRegion {
public:
    RealtimeRegion() { realtime_probe::start(); }
    ~RealtimeRegion() { finish(); }
    realtime_probe::Counts finish()
    {
        if (!finished) counts = realtime_probe::stop();
        finished = true;
        return counts;
    }

private:
    bool finished = false;
    realtime_probe::Counts counts;
};
