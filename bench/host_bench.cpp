// Zelvo_process end to end (de-interleave, render, interleave) with eight
// sounding voices, to set against mydsp_poly::compute with the same voices.
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "test_signal.h"
#include "zelvo_plugin.h"

namespace {

constexpr int kRate = 48000;

void BM_HostProcess(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    const int channels = static_cast<int>(state.range(2));
    ZelvoContext* context = Zelvo_contextNew(frames, voices);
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
BENCHMARK(BM_HostProcess)
    ->ArgNames({"voices", "frames", "channels"})
    ->Args({8, 64, 2})
    ->Args({8, 64, 6})
    ->Args({8, 512, 2})
    ->Args({8, 512, 6})
    ->Args({64, 512, 2});

}  // namespace
