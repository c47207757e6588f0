// mydsp_poly::compute with voice management on: the cost per sounding voice at
// 1, 8 and 64 voices holding notes or gliding, what idle voices add, and the
// 64-frame block the host comparison needs.
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "gliding.h"
#include "instrument.h"
#include "test_signal.h"

namespace {

constexpr int kRate = 48000;

// Voices are created and struck before the timed loop, and their state carries over from one
// iteration to the next.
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
    // Divides by the sounding voices, not the created ones: with 64 created and 1 sounding,
    // whatever the 63 idle voices cost falls on the single voice's figure, to be read against the
    // 1, 1, 512 row.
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
    // Each entry keeps a reference into its voice and takes the current controls as its base, so
    // it must be built after the notes are struck and used while poly lives. The unchecked cast
    // relies on soundingInstrument building from a mydsp.
    for (dsp_voice* voice : poly->voiceTable) controls.emplace_back(*static_cast<mydsp*>(voice->innerDsp));
    PlanarBlock in = PlanarBlock::noise(6, frames, 1u);
    PlanarBlock out = PlanarBlock::noise(6, frames, 2u);
    for (auto _ : state) {
        // Runs inside the timing, so these control writes count too; the first block already plays
        // a semitone up.
        for (GlidingControls& voice : controls) voice.nextBlock();
        poly->compute(frames, in.channels(), out.channels());
        benchmark::ClobberMemory();
    }
    reportFigures(state, frames, voices);
}
BENCHMARK(BM_PolyComputeGliding)->ArgName("voices")->Arg(8)->Arg(64);

}  // namespace
