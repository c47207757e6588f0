// Where a short call's time goes, one stage at a time, to set against
// BM_CallCost of the same run: the host's channel work (a context with no
// voices), the instrument alone (what the host adds is the difference), the
// group controls' reflection, what a block still visits in each voice, and a
// transpose of the lanes.
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "figures.h"
#include "generated/oscillator_step.h"
#include "instrument.h"
#include "test_signal.h"
#include "zelvo_plugin.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlockSize = 1024;

// De-interleaving, the empty instrument's cleared block and interleaving.
void BM_StageHostChannels(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    ZelvoContext* context = Zelvo_contextNew(kBlockSize, 0);
    Zelvo_contextInit(context, kRate);
    std::vector<float> in = interleavedNoise(2, frames, 1u);
    std::vector<float> out(in.size());
    for (auto _ : state) {
        Zelvo_process(context, in.data(), out.data(), frames, 2);
        benchmark::ClobberMemory();
    }
    Zelvo_delete(context);
}
BENCHMARK(BM_StageHostChannels)->ArgName("frames")->Arg(1)->Arg(16)->Arg(1024);

// The instrument's block of two kept channels, as the context renders it.
void BM_StageInstrument(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    auto poly = soundingInstrument(voices, voices, kRate);
    PlanarBlock in = PlanarBlock::noise(6, frames, 1u);
    for (int c = 2; c < 6; c++) std::fill_n(in.channels()[c], frames, 0.0f);
    PlanarBlock out(6, frames);
    for (auto _ : state) {
        poly->computeChannels(frames, in.channels(), out.channels(), 2);
        benchmark::ClobberMemory();
    }
    reportFigures(state, frames, voices);
}
BENCHMARK(BM_StageInstrument)->ArgNames({"voices", "frames"})->ArgsProduct({{8, 64}, {1, 16, 1024}});

// What every block with two or more voices starts with.
void BM_StageGroupReflect(benchmark::State& state)
{
    auto poly = soundingInstrument(static_cast<int>(state.range(0)), 0, kRate);
    for (auto _ : state) {
        poly->groupControls.reflectChangedZones();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StageGroupReflect)->ArgName("voices")->Arg(8)->Arg(64);

// What a block still visits in each voice's processor: its two controls,
// read and compared with those its targets came from (the lanes keep the
// states themselves from block to block).
void BM_StageVoiceState(benchmark::State& state)
{
    const int voices = static_cast<int>(state.range(0));
    auto poly = soundingInstrument(voices, voices, kRate);
    std::vector<const mydsp*> oscillators;
    for (dsp_voice* voice : poly->voiceTable) oscillators.push_back(static_cast<const mydsp*>(voice->innerDsp));
    std::vector<float> volumes(oscillators.size());
    std::vector<float> freqs(oscillators.size());
    for (size_t v = 0; v < oscillators.size(); v++) {
        volumes[v] = oscillators[v]->volumeZone;
        freqs[v] = oscillators[v]->freqZone;
    }
    for (auto _ : state) {
        bool same = true;
        for (size_t v = 0; v < oscillators.size(); v++) {
            same &= oscillator::OneLane::sameBits(oscillators[v]->volumeZone, volumes[v]) &
                    oscillator::OneLane::sameBits(oscillators[v]->freqZone, freqs[v]);
        }
        benchmark::DoNotOptimize(same);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StageVoiceState)->ArgName("voices")->Arg(8)->Arg(64);

// One four-lane transpose, as a run of lanes does for its sines.
void BM_StageTranspose(benchmark::State& state)
{
    Frames4 rows[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    for (auto _ : state) {
        oscillator::Lanes4::transpose(rows);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_StageTranspose);

}  // namespace
