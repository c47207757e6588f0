// What one Zelvo_process call costs with voices held, through the C functions
// as a host calls them: the fixed cost of a call and of each sounding voice
// shows in the short calls, set against the 1024-frame call of the same run
// (bench/ratios.py prints the table).
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "test_signal.h"
#include "zelvo_plugin.h"

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
// The context's block size: every call of the table fits it.
constexpr int kBlockSize = 1024;

void BM_CallCost(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    ZelvoContext* context = Zelvo_contextNew(kBlockSize, voices);
    if (context == nullptr) {
        state.SkipWithError("no context");
        return;
    }
    Zelvo_contextInit(context, kRate);
    for (int v = 0; v < voices; v++) Zelvo_keyOn(context, 0, benchmarkPitch(v), 100);
    std::vector<float> in = interleavedNoise(kChannels, frames, 1u);
    std::vector<float> out(in.size());
    for (auto _ : state) {
        Zelvo_process(context, in.data(), out.data(), frames, kChannels);
        benchmark::ClobberMemory();
    }
    reportFigures(state, frames, voices);
    Zelvo_delete(context);
}
BENCHMARK(BM_CallCost)
    ->ArgNames({"voices", "frames"})
    ->ArgsProduct({{8, 64}, {1, 16, 1024}});

}  // namespace
