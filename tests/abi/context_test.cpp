// Creating, initialising, querying and deleting contexts through the plug-in.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "plugin_allocations.h"
#include "host_signal.h"
#include "plugin_fixture.h"

namespace {

TEST(NullContext, every_entry_point_ignores_a_null_context_and_getters_answer_zero)
{
    const ZelvoPluginApi& api = plugin();
    std::vector<float> input(32, 1.0f);
    // The value -2 is neither silence nor a copy of the input, so a null process call that cleared
    // the output or passed the input through would fail the loops at the end.
    std::vector<float> output(32, -2.0f);
    api.Zelvo_contextInit(nullptr, 48000);
    api.Zelvo_process(nullptr, input.data(), output.data(), 16, 2);
    api.Zelvo_delete(nullptr);
    EXPECT_EQ(api.Zelvo_getSampleRate(nullptr), 0);
    EXPECT_EQ(api.Zelvo_getNumInputChannels(nullptr), 0);
    EXPECT_EQ(api.Zelvo_getNumOutputChannels(nullptr), 0);
    api.Zelvo_setParameterValue(nullptr, 0, 440.0f);
    EXPECT_EQ(api.Zelvo_getParameterValue(nullptr, 0), 0.0f);
    EXPECT_EQ(api.Zelvo_getParamMin(nullptr, 0), 0.0f);
    EXPECT_EQ(api.Zelvo_getParamMax(nullptr, 0), 0.0f);
    // Captured so that a line printed by any of the four note calls below fails the comparison
    // with the empty string.
    testing::internal::CaptureStdout();
    api.Zelvo_keyOn(nullptr, 0, 69, 127);
    api.Zelvo_keyOff(nullptr, 0, 69, 0);
    api.Zelvo_ctrlChange(nullptr, 0, 123, 0);
    api.Zelvo_allNotesOff(nullptr, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (float sample : output) EXPECT_EQ(sample, -2.0f);
    for (float sample : input) EXPECT_EQ(sample, 1.0f);
}

TEST(TableGenerator, is_created_zeroed_and_deleted_and_null_is_ignored)
{
    ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED();
    const ZelvoPluginApi& api = plugin();
    ASSERT_NE(api.newmydspSIG0, nullptr);
    ASSERT_NE(api.deletemydspSIG0, nullptr);
    // Taken after plugin() has returned, so blocks that loading keeps do not enter the difference.
    // The generator must add exactly one block, and the last check wants the count back here after
    // both its deletion and the null one.
    const long long before = allocation_counter::liveBlocks();
    mydspSIG0* generator = api.newmydspSIG0();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(allocation_counter::liveBlocks(), before + 1);
    // Two zeroed 32-bit cells, as the header's record promises.
    const auto* cells = reinterpret_cast<const int32_t*>(generator);
    EXPECT_EQ(cells[0], 0);
    EXPECT_EQ(cells[1], 0);
    api.deletemydspSIG0(generator);
    api.deletemydspSIG0(nullptr);
    EXPECT_EQ(allocation_counter::liveBlocks(), before);
}

TEST(ChannelCounts, six_inputs_and_six_outputs_whatever_the_voice_count)
{
    // Zero and negative voice counts must still give a context. The counts are asked before and
    // after init, since a host may query them at either point.
    for (int voices : {INT_MIN, -1, 0, 1, 2, 16}) {
        ScopedContext context(128, voices);
        ASSERT_NE(context.get(), nullptr) << voices << " voices";
        EXPECT_EQ(plugin().Zelvo_getNumInputChannels(context.get()), 6) << voices << " voices";
        EXPECT_EQ(plugin().Zelvo_getNumOutputChannels(context.get()), 6) << voices << " voices";
        plugin().Zelvo_contextInit(context.get(), 44100);
        EXPECT_EQ(plugin().Zelvo_getNumInputChannels(context.get()), 6) << voices << " voices";
        EXPECT_EQ(plugin().Zelvo_getNumOutputChannels(context.get()), 6) << voices << " voices";
    }
}

TEST(SampleRate, is_zero_before_init_and_the_rate_of_the_last_init_after)
{
    ScopedContext context(64, 1);
    EXPECT_EQ(plugin().Zelvo_getSampleRate(context.get()), 0);
    // The getter must answer the init argument unchanged, even 1, 0 and -22050: no clamping and no
    // fallback rate. Each pass also shows that a later init replaces the earlier rate on the same
    // context.
    for (int rate : {48000, 44100, 384000, 1, 0, -22050, 96000}) {
        plugin().Zelvo_contextInit(context.get(), rate);
        EXPECT_EQ(plugin().Zelvo_getSampleRate(context.get()), rate);
    }
}

TEST(SampleRate, a_second_init_restarts_the_sound_at_the_new_rate)
{
    ScopedContext context(128, 1);
    plugin().Zelvo_contextInit(context.get(), 48000);
    startNote(context.get());
    std::vector<float> scratch(256, 1.0f);
    // Moves the sounding voice 128 frames on at 48000 Hz, so that the second init has state to
    // clear. Without this block, a context that kept its old sound could still match the expected
    // output.
    plugin().Zelvo_process(context.get(), scratch.data(), scratch.data(), 128, 2);

    // The voice keeps playing; initialisation clears its sound and puts its
    // frequency control back to 1000 Hz.
    plugin().Zelvo_contextInit(context.get(), 22050);
    HostSignal signal(22050, 2, 1000.0f);
    const std::vector<float> input = signal.input(128);
    std::vector<float> output(input.size());
    // The plug-in gets a copy, so the expected output is computed from samples the call cannot
    // have changed.
    std::vector<float> in = input;
    plugin().Zelvo_process(context.get(), in.data(), output.data(), 128, 2);
    EXPECT_EQ(firstDifference(output, signal.expectedOutput(input)), "");
}

TEST(Contexts, two_contexts_sound_independently)
{
    ScopedContext first(64, 1);
    ScopedContext second(64, 1);
    plugin().Zelvo_contextInit(first.get(), 48000);
    plugin().Zelvo_contextInit(second.get(), 48000);
    startNote(first.get());
    startNote(second.get());
    std::vector<float> scratch(128, 1.0f);
    // Only the first context advances, by 64 frames. The second must still match a signal that
    // starts at its first frame; playing state shared between the two would show as a difference.
    plugin().Zelvo_process(first.get(), scratch.data(), scratch.data(), 64, 2);

    HostSignal signal(48000, 2);
    std::vector<float> input = signal.input(64);
    // Computed before the call, because the process call below works in place and overwrites the
    // input.
    const std::vector<float> expected = signal.expectedOutput(input);
    plugin().Zelvo_process(second.get(), input.data(), input.data(), 64, 2);
    EXPECT_EQ(firstDifference(input, expected), "");
}

// Sizes past the bounds are refused before anything is allocated: where
// memory is overcommitted, an absurd size would otherwise be granted and the
// process killed when the buffers are filled.
TEST(ContextBounds, sizes_up_to_the_documented_bounds_make_a_context_and_larger_ones_answer_null)
{
    // Each bound is tested at its last accepted value and one past it, with the other size kept
    // ordinary. The INT_MAX, -1 row shows that a voice count which is accepted elsewhere does not
    // rescue an oversized block.
    const struct {
        int blockSize;
        int voices;
        bool made;
    } cases[] = {
        {ZELVO_MAX_BLOCK_SIZE, 1, true},      {ZELVO_MAX_BLOCK_SIZE + 1, 1, false},
        {256, ZELVO_MAX_VOICES, true},        {256, ZELVO_MAX_VOICES + 1, false},
        {1 << 30, 2, false},                  {256, 1 << 30, false},
        {INT_MAX, INT_MAX, false},            {INT_MAX, -1, false},
    };
    for (const auto& c : cases) {
        ScopedContext context(c.blockSize, c.voices);
        EXPECT_EQ(context.get() != nullptr, c.made) << c.blockSize << " frames, " << c.voices << " voices";
    }
}

TEST(OutOfMemory, the_table_generator_answers_null_when_memory_runs_out)
{
    ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED();
    const ZelvoPluginApi& api = plugin();
    const long long before = allocation_counter::liveBlocks();
    allocation_counter::failAfter(0);
    mydspSIG0* generator = api.newmydspSIG0();
    // Switched off before the expectations, which may allocate memory themselves.
    allocation_counter::stopFailing();
    EXPECT_EQ(generator, nullptr);
    EXPECT_EQ(allocation_counter::liveBlocks(), before);
}

TEST(OutOfMemory, context_creation_answers_null_and_leaks_nothing_wherever_memory_runs_out)
{
    ZELVO_SKIP_UNLESS_PLUGIN_ALLOCATIONS_COUNTED();
    const ZelvoPluginApi& api = plugin();
    size_t failurePoints = 0;
    // Each round lets one more allocation succeed before the failure, so every allocation of the
    // creation gets its turn to fail. If creation made five, rounds 0 to 4 would answer null,
    // round 5 would return a context, and failurePoints would end at 5.
    for (size_t successes = 0; successes < 100000; successes++) {
        const long long before = allocation_counter::liveBlocks();
        allocation_counter::failAfter(successes);
        ZelvoContext* context = api.Zelvo_contextNew(512, 4);
        allocation_counter::stopFailing();
        // The first context returned ends the sweep: creation needed no more allocations than were
        // allowed. It is queried and deleted, so the successful path is held to the same block
        // count as the failing ones.
        if (context != nullptr) {
            EXPECT_EQ(plugin().Zelvo_getNumOutputChannels(context), 6);
            api.Zelvo_delete(context);
            EXPECT_EQ(allocation_counter::liveBlocks(), before) << "deleting the context leaks";
            break;
        }
        failurePoints++;
        // The baseline is retaken every round, so a difference belongs to this failure point
        // alone. The assertion stops at the first leak, and its message gives the zero-based
        // number of the allocation that failed.
        ASSERT_EQ(allocation_counter::liveBlocks(), before) << "leak when allocation " << successes << " fails";
    }
    // The first allocation at least must have been made to fail.
    EXPECT_GT(failurePoints, 0u);
}

}  // namespace
