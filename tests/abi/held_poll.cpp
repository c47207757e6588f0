/*
 * Defines a poll that stands in for the system's and can park one chosen call. Arming records the
 * calling thread; that thread's next poll marks itself held and waits on the condition variable
 * until letGo releases it. Held or not, a call ends in the system's poll. On Windows nothing is
 * held and waitUntilHeld answers false.
 */
#include "held_poll.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex guard;
std::condition_variable changed;
std::thread::id holdOn;
// Read before anything else, so that a poll nobody holds takes no lock (the
// real-time probes count the plug-in's locks).
std::atomic<bool> armed{false};
bool held = false;
bool released = false;

using PollFunction = int (*)(pollfd*, nfds_t, int);

PollFunction systemPoll()
{
    // RTLD_NEXT skips this program's own poll, which would otherwise call itself without end.
    static const auto found = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "poll"));
    return found;
}

}  // namespace

void held_poll::holdNextOnThisThread()
{
    const std::lock_guard<std::mutex> lock(guard);
    holdOn = std::this_thread::get_id();
    armed = true;
    held = false;
    released = false;
}

bool held_poll::waitUntilHeld()
{
    std::unique_lock<std::mutex> lock(guard);
    return changed.wait_for(lock, std::chrono::seconds(5), [] { return held; });
}

void held_poll::letGo()
{
    const std::lock_guard<std::mutex> lock(guard);
    released = true;
    armed = false;
    changed.notify_all();
}

extern "C" int poll(pollfd* descriptors, nfds_t count, int timeout)
{
    if (armed.load()) {
        std::unique_lock<std::mutex> lock(guard);
        // Tested again under the lock, as letGo may have disarmed since the first look.
        if (armed && !held && std::this_thread::get_id() == holdOn) {
            held = true;
            changed.notify_all();
            changed.wait(lock, [] { return released; });
        }
    }
    return systemPoll()(descriptors, count, timeout);
}

#else

void held_poll::holdNextOnThisThread() {}
bool held_poll::waitUntilHeld()
{
    return false;
}
void held_poll::letGo() {}

#endif
