// The mixer library's audio path and its note calls, once an effect exists:
// no allocation, lock, throw or buffered write, whatever arrives.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "plugin_loader.h"
#include "realtime_probe.h"

namespace {

// The library is loaded on the first call and the same loader serves every later one, so both
// tests share one loaded copy.
const ZelvoMixerApi& mixer()
{
    static MixerLoader loader(ZELVO_MIXER_PATH);
    return loader.api();
}

// Asks the library for its definitions on each call and uses the first. In the long test below,
// this lookup therefore runs inside the probed region as well.
const EffectDefinition& definition()
{
    EffectDefinition** definitions = nullptr;
    mixer().UnityGetAudioEffectDefinitions(&definitions);
    return *definitions[0];
}

// Fields not set here are zero. The state holds no effect until create has succeeded on it, and
// then needs a matching release.
EffectState stateFor(uint32_t blockSize)
{
    EffectState state{};
    state.structsize = sizeof(EffectState);
    state.samplerate = 48000;
    state.dspbuffersize = blockSize;
    return state;
}

// The probe sees into this library: creating an effect allocates and locks.
TEST(MixerRealtime, the_probe_sees_an_effect_being_created)
{
    EffectState state = stateFor(256);
    RealtimeRegion region;
    ASSERT_EQ(definition().create(&state), kEffectOk);
    const realtime_probe::Counts counts = region.finish();
    // Released after finish, so the counts describe creation without the teardown.
    definition().release(&state);
    EXPECT_GE(counts.allocations, 1u) << realtime_probe::describe(counts);
    EXPECT_GE(counts.locks, 1u) << realtime_probe::describe(counts);
}

// Drives two effects through 3000 random steps inside one probed region. The fixed seed repeats
// the same sequence on each run, so a failure can be reproduced.
TEST(MixerRealtime, blocks_parameters_resets_and_note_calls_never_allocate_lock_throw_or_buffer_output)
{
    const uint32_t blockSize = 256;
    EffectState states[2] = {stateFor(blockSize), stateFor(blockSize)};
    // Creating the effects here also loads the library, which keeps both costs out of the region
    // opened below.
    for (EffectState& state : states) ASSERT_EQ(definition().create(&state), kEffectOk);
    // Room for the largest request in the loop: 768 frames of 8 channels, 6144 samples.
    std::vector<float> in(static_cast<size_t>(blockSize) * 3 * 8, 0.3f);
    std::vector<float> out(in.size());
    std::mt19937 random(20261221u);
    const float values[] = {0.0f, 1.0f, 440.0f, -12.0f, 2.4f, 1e30f, NAN, INFINITY, -INFINITY};
    uint64_t tick = 0;
    RealtimeRegion region;
    for (int step = 0; step < 3000; step++) {
        EffectState& state = states[random() % 2];
        const unsigned roll = random() % 100;
        // Of 100 rolls, 40 process a block, 35 make a note call, 20 write and read a parameter, 3
        // reset and 2 ask for the instance count.
        if (roll < 40) {
            // Up to three times the block size: sliced inside.
            const uint32_t length = random() % (3 * blockSize + 1);
            const int channels = 1 + static_cast<int>(random() % 8);
            const uint32_t flags = random() % 8;
            state.currdsptick = tick;
            state.flags = flags;
            // One block in four is processed in place, with input and output in the same buffer.
            float* input = random() % 4 == 0 ? out.data() : in.data();
            definition().process(&state, input, out.data(), length, channels, channels);
            // Both effects share this clock; a block of length 0 leaves it where it was.
            tick += length;
        } else if (roll < 75) {
            const int id = 1 + static_cast<int>(random() % 3);
            const int pitch = static_cast<int>(random() % 128);
            switch (random() % 6) {
            case 0: mixer().ZelvoMixer_keyOn(id, pitch, 100); break;
            case 1: mixer().ZelvoMixer_keyOff(id, pitch); break;
            case 2: mixer().ZelvoMixer_allNotesOff(id, random() % 2 == 0); break;
            // The offset runs from -500 to 1499 ticks, so notes arrive late as well as ahead of
            // time.
            case 3: mixer().ZelvoMixer_keyOnAt(id, tick + random() % 2000 - 500, pitch, 100); break;
            case 4: mixer().ZelvoMixer_keyOffAt(id, tick + random() % 2000, pitch); break;
            case 5: mixer().ZelvoMixer_allNotesOffAt(id, tick + random() % 2000, false); break;
            }
        } else if (roll < 95) {
            float value = 0.0f;
            // Indices run from -1 to 4, so the one just below the first parameter is tried too.
            const int index = static_cast<int>(random() % 6) - 1;
            definition().setfloatparameter(&state, index, values[random() % (sizeof values / sizeof values[0])]);
            definition().getfloatparameter(&state, index, &value, nullptr);
        } else if (roll < 98) {
            definition().reset(&state);
        } else {
            mixer().ZelvoMixer_instanceCount(1);
        }
    }
    // The region closes before the releases and the checks, whose own memory use must not be
    // counted.
    const realtime_probe::Counts counts = region.finish();
    for (EffectState& state : states) definition().release(&state);
    EXPECT_EQ(counts.allocations, 0u) << realtime_probe::describe(counts);
    EXPECT_EQ(counts.releases, 0u) << realtime_probe::describe(counts);
    EXPECT_EQ(counts.locks, 0u) << realtime_probe::describe(counts);
    EXPECT_EQ(counts.throws, 0u) << realtime_probe::describe(counts);
    EXPECT_EQ(counts.streamWrites, 0u) << realtime_probe::describe(counts);
}

}  // namespace
#endif
