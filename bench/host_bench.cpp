// Zelvo_process end to end (de-interleave, render, interleave) through the C
// functions: against mydsp_poly::compute with the same voices, and what one
// call costs with voices held, the fixed cost of a call and of each sounding
// voice showing in the short calls (bench/ratios.py sets them against the
// 1024-frame call of the same run).
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "test_signal.h"
#include "zelvo_plugin.h"

namespace {

constexpr int kRate = 48000;

// Calls of `frames` frames on a context of `blockSize`-frame blocks with
// `voices` voices holding notes, a host of `channels` channels.
void timeCalls(benchmark::State& state, int blockSize, int voices, int frames, int channels)
{
    ZelvoContext* context = Zelvo_contextNew(blockSize, voices);
    if (context == nullptr) {
        state.SkipWithError("no context");
        return;
    }
    Zelvo_contextInit(context, kRate);
    for (int v = 0; v < voices; v++) Zelvo_keyOn(context, 0, benchmarkPitch(v), 100);
    std::vector<float> in = interleavedNoise(channels, frames, 1u);
    std::vector<float> out(in.size());
    for (auto _ : state) {
        Zelvo_process(context, in.data(), out.data(), frames, channels);
        benchmark::ClobberMemory();
    }
    reportFigures(state, frames, voices);
    Zelvo_delete(context);
}

void BM_HostProcess(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(1));
    timeCalls(state, frames, static_cast<int>(state.range(0)), frames, static_cast<int>(state.range(2)));
}
BENCHMARK(BM_HostProcess)
    ->ArgNames({"voices", "frames", "channels"})
    ->Args({8, 64, 2})
    ->Args({8, 64, 6})
    ->Args({8, 512, 2})
    ->Args({8, 512, 6})
    ->Args({64, 512, 2});

// A stereo host on a context of 1024-frame blocks, as frame-exact timing cuts
// its blocks: every call of the table fits the context's block.
void BM_CallCost(benchmark::State& state)
{
    timeCalls(state, 1024, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
}
BENCHMARK(BM_CallCost)->ArgNames({"voices", "frames"})->ArgsProduct({{8, 64}, {1, 16, 1024}});

// One 1024-frame stereo block, 8 voices sounding, with `writes` volume writes
// spread evenly over it, the block cut at each: the library's share of what
// the C# binding's scheduled writes cost (unity/bench/ScheduleBench.cs, the
// same block and writes); against writes:0 of the same run.
void BM_CutWrites(benchmark::State& state)
{
    constexpr int kFrames = 1024, kChannels = 2, kVoices = 8;
    const int writes = static_cast<int>(state.range(0));
    ZelvoContext* context = Zelvo_contextNew(kFrames, kVoices);
    if (context == nullptr) {
        state.SkipWithError("no context");
        return;
    }
    Zelvo_contextInit(context, kRate);
    for (int v = 0; v < kVoices; v++) Zelvo_keyOn(context, 0, benchmarkPitch(v), 100);
    const int volume = Zelvo_parameterIndex(kVoices, ZELVO_PARAMETER_VOLUME);
    std::vector<float> data = interleavedNoise(kChannels, kFrames, 1u);
    for (auto _ : state) {
        int done = 0;
        for (int i = 0; i < writes; i++) {
            const int at = i * kFrames / writes;
            if (at > done) {
                Zelvo_process(context, &data[done * kChannels], &data[done * kChannels], at - done, kChannels);
                done = at;
            }
            Zelvo_setParameterValue(context, volume, static_cast<float>(-20 - (i & 1)));
        }
        Zelvo_process(context, &data[done * kChannels], &data[done * kChannels], kFrames - done, kChannels);
        benchmark::ClobberMemory();
    }
    reportFigures(state, kFrames, kVoices);
    Zelvo_delete(context);
}
BENCHMARK(BM_CutWrites)->ArgNames({"writes"})->Arg(0)->Arg(16)->Arg(256);

}  // namespace
