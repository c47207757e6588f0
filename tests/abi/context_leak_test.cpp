// A context that is created, initialised, played and deleted gives back every
// block it took: seen by the allocation counter in every build, and checked by the
// leak sanitizer as unreachable memory in the sanitizer build.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin_allocations.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZELVO_LEAK_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVO_LEAK_SANITIZER 1
#endif
#endif

#ifdef ZELVO_LEAK_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct LifeCase {
    int blockSize;
    int voices;
};

class ContextLife : public testing::TestWithParam<LifeCase> {};

// Everything a host does to a context in its life, stolen notes and Panic
// included. `creationAllocations`: what the counter saw the context's
// creation allocate.
void liveAWholeLife(int blockSize, int voices, size_t& creationAllocations)
{
    const ZelvoPluginApi& api = plugin();
    AllocationWatch creation;
    ZelvoContext* context = api.Zelvo_contextNew(blockSize, voices);
    creationAllocations = creation.count();
    ASSERT_NE(context, nullptr);
    api.Zelvo_contextInit(context, 48000);
    const int frames = blockSize > 0 ? blockSize : 64;
    std::vector<float> buffer(static_cast<size_t>(frames) * 2, 0.5f);
    testing::internal::CaptureStdout();
    for (int n = 0; n < 3 * (voices > 0 ? voices : 1); n++) api.Zelvo_keyOn(context, 0, 60 + n, 100);
    api.Zelvo_process(context, buffer.data(), buffer.data(), frames, 2);
    api.Zelvo_setParameterValue(context, Zelvo_parameterIndex(voices, ZELVO_PARAMETER_PANIC), 1.0f);
    api.Zelvo_setParameterValue(context, Zelvo_parameterIndex(voices, ZELVO_PARAMETER_FREQ), NAN);
    api.Zelvo_process(context, buffer.data(), buffer.data(), frames, 2);
    api.Zelvo_contextInit(context, 96000);
    api.Zelvo_keyOff(context, 0, 60, 0);
    api.Zelvo_ctrlChange(context, 0, 123, 0);
    api.Zelvo_allNotesOff(context, true);
    api.Zelvo_process(context, buffer.data(), buffer.data(), frames, 2);
    (void)testing::internal::GetCapturedStdout();
    api.Zelvo_delete(context);
}

TEST_P(ContextLife, gives_back_every_block_it_took)
{
    // The first life may set up process-wide state that stays (the loader,
    // the shared sine table); only what a context keeps counts.
    ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED();
    size_t creationAllocations = 0;
    liveAWholeLife(GetParam().blockSize, GetParam().voices, creationAllocations);
    const long long before = allocation_counter::liveBlocks();
    liveAWholeLife(GetParam().blockSize, GetParam().voices, creationAllocations);
    // The test's own buffers are counted too; only the plug-in's own
    // allocations show that the plug-in is watched.
    EXPECT_GT(creationAllocations, 0u) << "creating the context allocated nothing the counter saw: not counted";
    EXPECT_EQ(allocation_counter::liveBlocks(), before);
#ifdef ZELVO_LEAK_SANITIZER
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak sanitizer found unreachable blocks";
#endif
}

INSTANTIATE_TEST_SUITE_P(Contexts, ContextLife,
                         testing::Values(LifeCase{256, 1}, LifeCase{256, 2}, LifeCase{256, 8}, LifeCase{8192, 8},
                                         LifeCase{0, 4}, LifeCase{256, 0}),
                         [](const testing::TestParamInfo<LifeCase>& info) {
                             return "block_" + std::to_string(info.param.blockSize) + "_voices_" +
                                    std::to_string(info.param.voices);
                         });

#ifdef ZELVO_LEAK_SANITIZER
TEST(LeakSanitizer, reports_a_block_left_unreachable_on_purpose)
{
    // The block's address is kept only in a disguised form while the check
    // runs, then restored and released, so the run itself ends clean.
    const uintptr_t mask = 0x5a5a5a5a5a5a5a5aull;
    volatile uintptr_t disguised = reinterpret_cast<uintptr_t>(new char[4096]) ^ mask;
    const int found = __lsan_do_recoverable_leak_check();
    delete[] reinterpret_cast<char*>(disguised ^ mask);
    EXPECT_NE(found, 0);
}
#endif

}  // namespace
