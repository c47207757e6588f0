// Once a context exists and is initialised, nothing a host calls from its
// audio thread may allocate, lock, throw or write through buffered stdio.
#ifndef _WIN32
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/allocation_counter.h"
#include "plugin_fixture.h"
#include "realtime_probe.h"
#include "support/whole_file.h"

namespace {

using realtime_probe::describe;

// ---- The probe sees what it must see ---------------------------------------
// Each control does on purpose what the audio path must never do, the way
// the plug-in would reach it: through the process's global symbol lookup.

template <typename Function>
Function global(const char* name)
{
    // RTLD_DEFAULT searches the executable first, so this finds the probe's replacement where the
    // test binary exports one.
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// One deliberate offence: act must raise the tally that counter points to, and name becomes the
// test's suffix.
struct PositiveControl {
    const char* name;
    void (*act)();
    size_t realtime_probe::Counts::*counter;
};

void allocateThroughLibc()
{
    // The allocation happens inside libc, which has to reach the replaced malloc; the free is this
    // program's own call. One action thus serves both the allocation and the release control.
    char* copy = strdup("heap");
    free(copy);
}

void allocateThroughGlobalMalloc()
{
    void* block = global<void* (*)(size_t)>("malloc")(64);
    global<void (*)(void*)>("free")(block);
}

void allocateInsideThePlugin()
{
    plugin().Zelvo_delete(plugin().Zelvo_contextNew(64, 2));
}

void lockThroughGlobalMutex()
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    // Only the locking call is counted; the unlock below is not.
    global<int (*)(pthread_mutex_t*)>("pthread_mutex_lock")(&mutex);
    pthread_mutex_unlock(&mutex);
}

void lockStandardMutex()
{
    static std::mutex mutex;
    // Reaches pthread_mutex_lock through the standard library instead of a lookup by name.
    std::lock_guard<std::mutex> hold(mutex);
}

void throwAndCatch()
{
    try {
        throw std::runtime_error("on purpose");
    } catch (const std::runtime_error&) {
    }
}

void throwWhileThePluginAllocates()
{
    // The context's first allocation fails; the plug-in catches the failure.
    // The plug-in is loaded before allocations start failing.
    const ZelvoPluginApi& api = plugin();
    // Zero lets no allocation through, so the very first one inside Zelvo_contextNew is refused.
    allocation_counter::failAfter(0);
    ZelvoContext* context = api.Zelvo_contextNew(64, 2);
    // Must come straight after the call, or later allocations by the test itself would fail too.
    allocation_counter::stopFailing();
    api.Zelvo_delete(context);
}

void writeBufferedThroughGlobalSymbol()
{
    // Static, so the stream is opened once and kept for the life of the process.
    static FILE* sink = std::fopen("/dev/null", "w");
    global<int (*)(const char*, FILE*)>("fputs")("line\n", sink);
}

class ProbeControl : public testing::TestWithParam<PositiveControl> {};

TEST_P(ProbeControl, counts_what_is_done_on_purpose_inside_the_counted_region)
{
    RealtimeRegion region;
    GetParam().act();
    // Ends the region before the expectation, whose message allocates. The destructor calls finish
    // again, which then just returns the stored counts.
    const realtime_probe::Counts counts = region.finish();
    // At least one, not exactly one, since a single action can cause several events.
    EXPECT_GE(counts.*GetParam().counter, 1u) << describe(counts);
}

// Test names must be unique, so the two strdup entries differ in name although they share an
// action.
INSTANTIATE_TEST_SUITE_P(
    Controls, ProbeControl,
    testing::Values(PositiveControl{"libc_strdup", allocateThroughLibc, &realtime_probe::Counts::allocations},
                    PositiveControl{"libc_strdup_released", allocateThroughLibc, &realtime_probe::Counts::releases},
                    PositiveControl{"global_malloc", allocateThroughGlobalMalloc, &realtime_probe::Counts::allocations},
                    PositiveControl{"plugin_allocations", allocateInsideThePlugin,
                                    &realtime_probe::Counts::allocations},
                    PositiveControl{"plugin_releases", allocateInsideThePlugin, &realtime_probe::Counts::releases},
                    PositiveControl{"global_mutex", lockThroughGlobalMutex, &realtime_probe::Counts::locks},
                    PositiveControl{"std_mutex", lockStandardMutex, &realtime_probe::Counts::locks},
                    PositiveControl{"throw", throwAndCatch, &realtime_probe::Counts::throws},
                    PositiveControl{"throw_inside_plugin", throwWhileThePluginAllocates,
                                    &realtime_probe::Counts::throws},
                    PositiveControl{"buffered_write", writeBufferedThroughGlobalSymbol,
                                    &realtime_probe::Counts::streamWrites}),
    [](const testing::TestParamInfo<PositiveControl>& info) { return std::string(info.param.name); });

TEST(ProbeControl, counts_nothing_outside_the_counted_region)
{
    RealtimeRegion region;
    // Nothing happens between start and stop, so this shows that the region adds no counts of its
    // own.
    const realtime_probe::Counts counts = region.finish();
    allocateThroughLibc();
    lockStandardMutex();
    throwAndCatch();
    EXPECT_EQ(counts.allocations + counts.releases + counts.locks + counts.throws + counts.streamWrites, 0u)
        << describe(counts);
}

// ---- The audio path ---------------------------------------------------------

// The plug-in's standard output (one line per stolen voice) goes to a file
// for as long as this lives, so that the steals can be counted afterwards.
class CapturedStdout {
public:
    CapturedStdout() : file(std::tmpfile()), saved(dup(STDOUT_FILENO))
    {
        // Text already buffered belongs to the old standard output, so it is flushed before the
        // descriptor is switched.
        std::fflush(stdout);
        // Swapping the descriptor, not the stream, also catches lines written straight to it
        // without stdio.
        dup2(fileno(file), STDOUT_FILENO);
    }
    ~CapturedStdout()
    {
        // Comes before fclose because restore still reads the file.
        restore();
        std::fclose(file);
    }
    // May be called more than once: the first call puts the descriptor back and sets saved to -1,
    // so the destructor's call leaves the descriptors alone.
    std::string restore()
    {
        if (saved >= 0) {
            dup2(saved, STDOUT_FILENO);
            close(saved);
            saved = -1;
        }
        return readWholeFile(file);
    }

private:
    FILE* file;
    int saved;
};

size_t occurrences(const std::string& text, const std::string& word)
{
    size_t count = 0;
    // Resumes one character past each hit, so overlapping matches count: "aa" is found twice in
    // "aaa". "Steal" cannot overlap itself.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) count++;
    return count;
}

struct AudioThreadCase {
    int voices;
    int blockSize;
};

class AudioThread : public testing::TestWithParam<AudioThreadCase> {};

// Plays 4000 random steps from a fixed seed against one context. The roll weights them: 35%
// processing, 20% note bursts, 15% parameters, 10% key-offs and 5% each for controllers,
// all-notes-off, queries and panic. Everything that allocates is set up before the region opens,
// and every expectation waits until it has closed.
TEST_P(AudioThread, processing_parameters_and_notes_never_allocate_lock_throw_or_buffer_output)
{
    const int voices = GetParam().voices;
    const int blockSize = GetParam().blockSize;
    const int parameters = Zelvo_parameterCount(voices);
    const int panic = Zelvo_parameterIndex(voices, ZELVO_PARAMETER_PANIC);
    const ZelvoPluginApi& api = plugin();
    ScopedContext context(blockSize, voices);
    ASSERT_NE(context.get(), nullptr);
    api.Zelvo_contextInit(context.get(), 48000);

    const int maxChannels = 8;
    // Processing asks for up to blockSize + 63 frames on up to 8 channels. At 512 that is 575 * 8
    // = 4600 samples, within the 576 * 8 = 4608 held here.
    std::vector<float> input(static_cast<size_t>(blockSize + 64) * maxChannels);
    std::vector<float> output(input.size());
    std::mt19937 random(20261220u);
    // Maps 0..2000 onto -1.0..1.0 in steps of 0.001.
    for (float& sample : input) sample = static_cast<float>(random() % 2001) / 1000.0f - 1.0f;
    // Besides ordinary settings, holds a huge value, a negative subnormal, NaN and infinity, to
    // drive whatever handling odd input gets.
    const float values[] = {440.0f, 20.0f, 24000.0f, -96.0f, 0.0f, 1.0f, -24.0f, 1e30f, -1e-42f, NAN, INFINITY};

    bool panicSilenced = true;
    int panics = 0;
    // Declared before the region because opening the temporary file allocates.
    CapturedStdout captured;
    RealtimeRegion region;
    for (int step = 0; step < 4000; step++) {
        ZelvoContext* c = context.get();
        const unsigned roll = random() % 100;
        if (roll < 35) {
            const int frames = static_cast<int>(random() % static_cast<unsigned>(blockSize + 64));
            const int channels = static_cast<int>(random() % (maxChannels + 1));
            // One call in four processes in place, with input and output the same buffer.
            float* in = random() % 4 == 0 ? output.data() : input.data();
            api.Zelvo_process(c, in, output.data(), frames, channels);
        } else if (roll < 55) {
            // More notes than voices: every round steals.
            for (int n = 0; n < 3 * voices; n++) {
                // Pitches run from -6 to 133, past both ends of MIDI's 0..127, and velocity 0 is
                // included.
                api.Zelvo_keyOn(c, static_cast<int>(random() % 16), static_cast<int>(random() % 140) - 6,
                                static_cast<int>(random() % 128));
            }
        } else if (roll < 65) {
            api.Zelvo_keyOff(c, 0, static_cast<int>(random() % 128), 0);
        } else if (roll < 80) {
            // Runs from -2 to parameters + 1, so two indices below and two above the valid range
            // are tried as well.
            const int index = static_cast<int>(random() % static_cast<unsigned>(parameters + 4)) - 2;
            api.Zelvo_setParameterValue(c, index, values[random() % (sizeof values / sizeof values[0])]);
            (void)api.Zelvo_getParameterValue(c, index);
            (void)api.Zelvo_getParamMin(c, index);
            (void)api.Zelvo_getParamMax(c, index);
        } else if (roll < 85) {
            const int controllers[] = {120, 123, 7, 64, 1000};
            api.Zelvo_ctrlChange(c, 0, controllers[random() % 5], static_cast<int>(random() % 128));
        } else if (roll < 90) {
            api.Zelvo_allNotesOff(c, random() % 2 == 0);
        } else if (roll < 95) {
            (void)api.Zelvo_getSampleRate(c);
            (void)api.Zelvo_getNumInputChannels(c);
            (void)api.Zelvo_getNumOutputChannels(c);
        } else {
            // Panic: with two or more voices the host's button, with one a
            // hard all-notes-off; either way the next block is silent.
            api.Zelvo_keyOn(c, 0, 69, 127);
            if (voices >= 2) {
                // Sets 0 and processes a block before setting 1, so the button is seen released
                // before it is pressed, whatever value an earlier step left in it.
                api.Zelvo_setParameterValue(c, panic, 0.0f);
                api.Zelvo_process(c, input.data(), output.data(), blockSize, 2);
                api.Zelvo_setParameterValue(c, panic, 1.0f);
            } else {
                api.Zelvo_allNotesOff(c, true);
            }
            api.Zelvo_process(c, input.data(), output.data(), blockSize, 2);
            // Checks just the samples of the last call, two channels of blockSize frames. The
            // result is gathered in a flag because a failing expectation would allocate inside the
            // region.
            for (int i = 0; i < 2 * blockSize; i++) panicSilenced = panicSilenced && output[i] == 0.0f;
            panics++;
        }
    }
    // Closed before restore, which builds a string.
    const realtime_probe::Counts counts = region.finish();
    const std::string printed = captured.restore();

    EXPECT_EQ(counts.allocations, 0u) << describe(counts);
    EXPECT_EQ(counts.releases, 0u) << describe(counts);
    EXPECT_EQ(counts.locks, 0u) << describe(counts);
    EXPECT_EQ(counts.throws, 0u) << describe(counts);
    EXPECT_EQ(counts.streamWrites, 0u) << describe(counts);
    // The sequence did what it claims: voices were stolen and Panic silenced them.
    EXPECT_GT(occurrences(printed, "Steal"), 100u);
    // At 5% of 4000 steps about 200 panics are expected, so 50 leaves a wide margin while still
    // proving that the branch ran.
    EXPECT_GT(panics, 50);
    EXPECT_TRUE(panicSilenced);
}

INSTANTIATE_TEST_SUITE_P(Voices, AudioThread,
                         testing::Values(AudioThreadCase{1, 512}, AudioThreadCase{2, 512}, AudioThreadCase{8, 512},
                                         AudioThreadCase{8, 8192}),
                         [](const testing::TestParamInfo<AudioThreadCase>& info) {
                             // Gives names such as 8_voices_block_8192; the block size is needed
                             // to tell the two eight-voice cases apart.
                             return std::to_string(info.param.voices) + "_voices_block_" +
                                    std::to_string(info.param.blockSize);
                         });

}  // namespace

#else
#include <gtest/gtest.h>

// Keeps an entry in the Windows test report that says why the path is not watched there.
TEST(RealtimeProbe, watches_the_audio_path_for_allocations_locks_throws_and_buffered_output)
{
    GTEST_SKIP() << "the probe replaces runtime functions through ELF symbol interposition; the Windows DLL "
                    "binds its C++ runtime and its C runtime imports at link time, so a test program cannot "
                    "watch them";
}
#endif
