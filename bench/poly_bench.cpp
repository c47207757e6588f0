// mydsp_poly::compute with voice management on: the cost per sounding voice at
// 1, 8 and 64 voices holding notes or gliding, what idle voices add, and the
// 64-frame block the host comparison needs.
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "gliding.h"
#include "instrument.h"
#include "test_signal.h"

namespace {

constexpr int kRate = 48000;

void BM_PolyCompute(benchmark::State& state)
{
    const int created = static_cast<int>(state.range(0));
    const int sounding = static_cast<int>(state.range(1));
    const int frames = static_cast<int>(state.range(2));
    auto poly = soundingInstrument(created, sounding, kRate);
    PlanarBlock in = PlanarBlock::noise(6, frames, 1u);
    PlanarBlock out = PlanarBlock::noise(6, frames, 2u);
    for (auto _ : state) {
        poly->compute(frames, in.channels(), out.channels());
        benchmark::ClobberMemory();
    }
    reportFigures(state, frames, sounding);
}
BENCHMARK(BM_PolyCompute)
    ->ArgNames({"created", "sounding", "frames"})
    ->Args({1, 1, 512})
    ->Args({8, 8, 512})
    ->Args({64, 64, 512})
    ->Args({64, 1, 512})
    ->Args({8, 8, 64});

void BM_PolyComputeGliding(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int frames = 512;
    auto poly = soundingInstrument(voices, voices, kRate);
    std::vector<GlidingControls> controls;
    for (dsp_voice* voice : poly->voiceTable) controls.emplace_back(*static_cast<mydsp*>(voice->innerDsp));
    PlanarBlock in = PlanarBlock::noise(6, frames, 1u);
    PlanarBlock out = PlanarBlock::noise(6, frames, 2u);
    for (auto _ : state) {
        for (GlidingControls& voice : controls) voice.nextBlock();
        poly->compute(frames, in.channels(), out.channels());
        benchmark::ClobberMemory();
    }
    reportFigures(state, frames, voices);
}
BENCHMARK(BM_PolyComputeGliding)->ArgName("voices")->Arg(8)->Arg(64);

// N held voices, each times an input, summed into the first C channels only
// (what a C-channel host keeps), side by side in lanes or voice by voice.
void BM_PolyChannels(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    const int frames = 512;
    auto poly = soundingInstrument(voices, voices, kRate);
    poly->useVoiceLanes(state.range(2) != 0);
    PlanarBlock in = PlanarBlock::noise(6, frames, 1u);
    for (int c = channels; c < 6; c++) std::fill_n(in.channels()[c], frames, 0.0f);
    PlanarBlock out = PlanarBlock::noise(6, frames, 2u);
    for (auto _ : state) {
        poly->computeChannels(frames, in.channels(), out.channels(), channels);
        benchmark::ClobberMemory();
    }
    reportFigures(state, frames, voices);
}
BENCHMARK(BM_PolyChannels)
    ->ArgNames({"voices", "channels", "lanes"})
    ->Args({64, 2, 1})
    ->Args({64, 2, 0})
    ->Args({64, 6, 1})
    ->Args({64, 6, 0});

}  // namespace
