// The Audio Mixer effect's process callback against Zelvo_process on the same
// blocks: E effects of the effect's fixed 8 voices (E = 8: 64 voices
// sounding) against E plain 8-voice contexts, 1024 frames, stereo, with N
// timed notes in each block, the plain contexts cut at the notes' frames as
// the effect cuts its own. And what one ZelvoMixer_keyOnAt call costs.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "host/mixer/effect_definition.h"
#include "host/mixer/mixer_parameters.h"
#include "quiet_output.h"
#include "test_signal.h"
#include "zelvo_mixer.h"
#include "zelvo_plugin.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 1024;
constexpr int kChannels = 2;
constexpr int kVoices = kMixerVoices;  // every effect's context
constexpr uint64_t kFirstTick = 48000ull * 3600;

const EffectDefinition& definition()
{
    EffectDefinition** definitions = nullptr;
    ZelvoMixer_effectDefinitions(&definitions);
    return *definitions[0];
}

// One note of a block: a held pitch released and struck again at one frame,
// so every voice keeps sounding.
struct BlockNote {
    uint32_t frame;
    int pitch;
    bool on;
};

// `count` notes spread over the block, for effect `effect` of `effects`.
std::vector<BlockNote> notesOf(int count, int effect, int effects)
{
    std::vector<BlockNote> notes;
    const int pairs = count / effects / 2;
    for (int p = 0; p < pairs; p++) {
        const uint32_t frame = static_cast<uint32_t>((p * kFrames) / pairs + effect) % kFrames;
        const int pitch = benchmarkPitch(p % kVoices);
        notes.push_back({frame, pitch, false});
        notes.push_back({frame, pitch, true});
    }
    return notes;
}

struct Effect {
    EffectState state{};
    int id;
};

void BM_MixerProcess(benchmark::State& bench)
{
    const int effects = static_cast<int>(bench.range(0));
    const int noteCount = static_cast<int>(bench.range(1));
    const EffectDefinition& effect = definition();
    QuietOutput quiet;
    std::vector<Effect> live(effects);
    for (int e = 0; e < effects; e++) {
        EffectState& state = live[e].state;
        state.structsize = kEffectStateFullSize;
        state.samplerate = kRate;
        state.dspbuffersize = kFrames;
        state.hostapiversion = kEffectApiVersion;
        state.flags = kEffectStatePlaying;
        state.currdsptick = kFirstTick;
        if (effect.create(&state) != kEffectOk) {
            bench.SkipWithError("no effect");
            return;
        }
        live[e].id = 100 + e;
        effect.setfloatparameter(&state, kInstanceParameter, static_cast<float>(live[e].id));
        for (int v = 0; v < kVoices; v++) ZelvoMixer_keyOn(live[e].id, benchmarkPitch(v), 100);
    }
    std::vector<std::vector<BlockNote>> notes;
    for (int e = 0; e < effects; e++) notes.push_back(notesOf(noteCount, e, effects));
    std::vector<float> in = interleavedNoise(kChannels, kFrames, 1u);
    std::vector<float> out(in.size());
    uint64_t tick = kFirstTick;
    for (auto _ : bench) {
        for (int e = 0; e < effects; e++) {
            for (const BlockNote& n : notes[e]) {
                if (n.on)
                    ZelvoMixer_keyOnAt(live[e].id, tick + n.frame, n.pitch, 100);
                else
                    ZelvoMixer_keyOffAt(live[e].id, tick + n.frame, n.pitch);
            }
            live[e].state.prevdsptick = live[e].state.currdsptick;
            live[e].state.currdsptick = tick;
            effect.process(&live[e].state, in.data(), out.data(), kFrames, kChannels, kChannels);
        }
        tick += kFrames;
        benchmark::ClobberMemory();
    }
    for (Effect& e : live) effect.release(&e.state);
    bench.counters["voices"] = effects * kVoices;
}
BENCHMARK(BM_MixerProcess)
    ->ArgNames({"effects", "notes"})
    ->ArgsProduct({{1, 8}, {0, 16, 256}});

// The same notes made on plain contexts between pieces cut at their frames.
void BM_PlainProcessCut(benchmark::State& bench)
{
    const int contexts = static_cast<int>(bench.range(0));
    const int noteCount = static_cast<int>(bench.range(1));
    QuietOutput quiet;
    std::vector<ZelvoContext*> live;
    std::vector<std::vector<BlockNote>> notes;
    for (int c = 0; c < contexts; c++) {
        ZelvoContext* context = Zelvo_contextNew(kFrames, kVoices);
        if (context == nullptr) {
            bench.SkipWithError("no context");
            return;
        }
        Zelvo_contextInit(context, kRate);
        for (int v = 0; v < kVoices; v++) Zelvo_keyOn(context, 0, benchmarkPitch(v), 100);
        live.push_back(context);
        notes.push_back(notesOf(noteCount, c, contexts));
    }
    std::vector<float> in = interleavedNoise(kChannels, kFrames, 1u);
    std::vector<float> out(in.size());
    for (auto _ : bench) {
        for (int c = 0; c < contexts; c++) {
            uint32_t frame = 0;
            size_t next = 0;
            const std::vector<BlockNote>& due = notes[c];
            while (frame < kFrames) {
                for (; next < due.size() && due[next].frame <= frame; next++) {
                    if (due[next].on)
                        Zelvo_keyOn(live[c], 0, due[next].pitch, 100);
                    else
                        Zelvo_keyOff(live[c], 0, due[next].pitch, 0);
                }
                const uint32_t end = next < due.size() ? due[next].frame : kFrames;
                Zelvo_process(live[c], in.data() + frame * kChannels, out.data() + frame * kChannels,
                              static_cast<int>(end - frame), kChannels);
                frame = end;
            }
        }
        benchmark::ClobberMemory();
    }
    for (ZelvoContext* context : live) Zelvo_delete(context);
    bench.counters["voices"] = contexts * kVoices;
}
BENCHMARK(BM_PlainProcessCut)
    ->ArgNames({"contexts", "notes"})
    ->ArgsProduct({{1, 8}, {0, 16, 256}});

// One timed note call, to an id `holders` effects share; every 1024 calls
// a block (untimed) takes what waits, so the queue never fills.
void BM_MixerKeyOnAt(benchmark::State& bench)
{
    const int holders = static_cast<int>(bench.range(0));
    const EffectDefinition& effect = definition();
    QuietOutput quiet;
    std::vector<EffectState> states(holders);
    for (EffectState& state : states) {
        state.structsize = kEffectStateFullSize;
        state.samplerate = kRate;
        state.dspbuffersize = kFrames;
        state.flags = kEffectStatePlaying;
        if (effect.create(&state) != kEffectOk) {
            bench.SkipWithError("no effect");
            return;
        }
        effect.setfloatparameter(&state, kInstanceParameter, 200.0f);
    }
    std::vector<float> in = interleavedNoise(kChannels, kFrames, 1u);
    std::vector<float> out(in.size());
    uint64_t tick = kFirstTick;
    int sent = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(ZelvoMixer_keyOnAt(200, tick, 60 + (sent & 15), 100));
        if (++sent % 1024 == 0) {
            bench.PauseTiming();
            for (EffectState& state : states) {
                state.currdsptick = tick;
                effect.process(&state, in.data(), out.data(), kFrames, kChannels, kChannels);
            }
            tick += kFrames;
            bench.ResumeTiming();
        }
    }
    for (EffectState& state : states) effect.release(&state);
}
BENCHMARK(BM_MixerKeyOnAt)->ArgNames({"holders"})->Arg(1)->Arg(8);

}  // namespace
