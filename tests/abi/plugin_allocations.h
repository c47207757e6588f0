#pragma once

#include "support/allocation_counter.h"
#include "plugin_fixture.h"

// Null where the allocation counter sees the plug-in's own allocations, else
// why it cannot. On ELF systems the test program's C heap functions replace
// the ones the plug-in calls, and
// AllocationCounter.sees_the_allocations_the_plugin_makes fails if they do not. A Windows DLL links its own C++ runtime, whose
// operator new a test program cannot replace: tests that count the plug-in's
// allocations skip there, after a look that confirms the counter is blind.
inline const char* pluginAllocationsUnseen()
{
#ifdef _WIN32
    static const bool seen = [] {
        const ZelvoPluginApi& api = plugin();
        AllocationWatch watch;
        api.deletemydspSIG0(api.newmydspSIG0());
        return watch.count() > 0;
    }();
    if (!seen) {
        return "the allocation counter cannot see the plug-in's allocations: the DLL links its own C++ runtime, "
               "whose operator new a test program cannot replace";
    }
#endif
    return nullptr;
}

#define ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED() \
    if (const char* unseen = pluginAllocationsUnseen()) GTEST_SKIP() << unseen
