// The audio path allocates nothing once a context exists.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "plugin_allocations.h"

namespace {

TEST(AllocationCounter, sees_the_allocations_the_plugin_makes)
{
    ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED();
    plugin();  // loaded first: only the context's allocations are watched
    AllocationWatch watch;
    ScopedContext context(256, 1);
    // Without this, the zero expected by the next test could simply mean a blind counter.
    EXPECT_GT(watch.count(), 0u) << "the counter does not see the plug-in's allocations";
}

TEST(RealTime, processing_and_queries_allocate_nothing_after_context_creation)
{
    ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED();
    ScopedContext context(256, 4);
    plugin().Zelvo_contextInit(context.get(), 48000);
    // Holds 8192 samples; the largest call below, 1000 frames of 2 channels, uses 2000.
    std::vector<float> input(1024 * 8, 0.5f);
    std::vector<float> output(1024 * 8, 0.0f);
    // Mixes ordinary blocks with one longer than the context's 256 frames, an empty one, and
    // negative frame and channel counts.
    const struct {
        int frames;
        int channels;
    } calls[] = {{256, 2}, {256, 6}, {128, 8}, {1000, 2}, {0, 2}, {-3, 2}, {64, -1}, {1, 1}};

    // Starts after the context and buffers exist, so their allocations stay out of the count.
    AllocationWatch watch;
    for (int repeat = 0; repeat < 50; repeat++) {
        for (const auto& call : calls) {
            plugin().Zelvo_process(context.get(), input.data(), output.data(), call.frames, call.channels);
            // The same call in place, reading and writing one buffer.
            plugin().Zelvo_process(context.get(), output.data(), output.data(), call.frames, call.channels);
        }
        // Null input is part of the audio path too.
        plugin().Zelvo_process(context.get(), nullptr, output.data(), 64, 2);
        (void)plugin().Zelvo_getSampleRate(context.get());
        (void)plugin().Zelvo_getNumInputChannels(context.get());
        (void)plugin().Zelvo_getNumOutputChannels(context.get());
    }
    EXPECT_EQ(watch.count(), 0u);
}

}  // namespace
