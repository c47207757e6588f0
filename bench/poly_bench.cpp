// mydsp_poly::compute with voice management on: the cost per sounding voice at
// 1, 8 and 64 voices, what idle voices add, and the 64-frame block the host
// comparison needs.
#include <benchmark/benchmark.h>

#include "figures.h"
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
    PlanarBuffers in(6, frames, 1u);
    PlanarBuffers out(6, frames, 2u);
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

}  // namespace
