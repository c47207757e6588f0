// The oscillator alone, 512-frame blocks, holding its controls and gliding,
// against its two yardsticks: the floor kernel and the oscillator written
// with sinf instead of the table.
#include <vector>

#include <benchmark/benchmark.h>

#include "baselines.h"
#include "figures.h"
#include "gliding.h"
#include "generated/mydsp.h"
#include "test_signal.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 512;

// One six-channel block of noise per iteration; beforeBlock runs ahead of
// each block (the gliding figure moves the controls there).
template <class Processor, class BeforeBlock>
void timeSixChannelBlocks(benchmark::State& state, Processor& processor, BeforeBlock beforeBlock)
{
    PlanarBlock in = PlanarBlock::noise(6, kFrames, 1u);
    PlanarBlock out = PlanarBlock::noise(6, kFrames, 2u);
    for (auto _ : state) {
        beforeBlock();
        processor.compute(kFrames, in.channels(), out.channels());
        benchmark::ClobberMemory();
    }
    reportFigures(state, kFrames, 1);
}

void BM_Oscillator(benchmark::State& state)
{
    mydsp oscillator;
    oscillator.init(kRate);
    oscillator.freqZone = 440.0f;
    timeSixChannelBlocks(state, oscillator, [] {});
}
BENCHMARK(BM_Oscillator);

void BM_OscillatorGliding(benchmark::State& state)
{
    mydsp oscillator;
    oscillator.init(kRate);
    oscillator.freqZone = 440.0f;
    GlidingControls controls(oscillator);
    timeSixChannelBlocks(state, oscillator, [&controls] { controls.nextBlock(); });
}
BENCHMARK(BM_OscillatorGliding);

void BM_FloorKernel(benchmark::State& state)
{
    mydsp::classInit();
    FloorKernel kernel(kRate);
    kernel.freqZone = 440.0f;
    std::vector<float> out(kFrames);
    for (auto _ : state) {
        kernel.compute(kFrames, out.data());
        benchmark::ClobberMemory();
    }
    reportFigures(state, kFrames, 1);
}
BENCHMARK(BM_FloorKernel);

void BM_NaiveOscillator(benchmark::State& state)
{
    NaiveOscillator oscillator(kRate);
    oscillator.freqZone = 440.0f;
    timeSixChannelBlocks(state, oscillator, [] {});
}
BENCHMARK(BM_NaiveOscillator);

}  // namespace
