// The Audio Mixer effect's process callback against Zelvo_process on the same
// blocks: E effects of the effect's fixed 8 voices (E = 8: 64 voices
// sounding) against E plain 8-voice contexts, 1024 frames, stereo, with N
// timed notes in each block, the plain contexts cut at the notes' frames as
// the effect cuts its own. And what one ZelvoMixer_keyOnAt call costs.
#include <chrono>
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

// E effects as the mixer drives them, each with its own id and 8 held notes.
class MixerSide {
public:
    MixerSide(int effects, int noteCount) : effect(definition()), live(effects)
    {
        for (int e = 0; e < effects; e++) {
            EffectState& state = live[e].state;
            state.structsize = kEffectStateFullSize;
            state.samplerate = kRate;
            state.dspbuffersize = kFrames;
            state.hostapiversion = kEffectApiVersion;
            state.flags = kEffectStatePlaying;
            state.currdsptick = tick;
            if (effect.create(&state) != kEffectOk) return;
            live[e].id = 100 + e;
            effect.setfloatparameter(&state, kInstanceParameter, static_cast<float>(live[e].id));
            for (int v = 0; v < kVoices; v++) ZelvoMixer_keyOn(live[e].id, benchmarkPitch(v), 100);
            live[e].notes = notesOf(noteCount, e, effects);
            created++;
        }
    }
    ~MixerSide()
    {
        for (int e = 0; e < created; e++) effect.release(&live[e].state);
    }
    MixerSide(const MixerSide&) = delete;
    MixerSide& operator=(const MixerSide&) = delete;

    bool ready() const { return created == static_cast<int>(live.size()); }

    // One block: each effect's notes sent for their frames, then its process call.
    void play(const float* in, float* out)
    {
        for (Effect& e : live) {
            for (const BlockNote& n : e.notes) {
                if (n.on)
                    ZelvoMixer_keyOnAt(e.id, tick + n.frame, n.pitch, 100);
                else
                    ZelvoMixer_keyOffAt(e.id, tick + n.frame, n.pitch);
            }
            e.state.prevdsptick = e.state.currdsptick;
            e.state.currdsptick = tick;
            effect.process(&e.state, const_cast<float*>(in), out, kFrames, kChannels, kChannels);
        }
        tick += kFrames;
    }

private:
    struct Effect {
        EffectState state{};
        int id = 0;
        std::vector<BlockNote> notes;
    };
    const EffectDefinition& effect;
    std::vector<Effect> live;
    int created = 0;
    uint64_t tick = kFirstTick;
};

// E plain 8-voice contexts with 8 held notes, the same notes made between
// Zelvo_process calls cut at their frames.
class PlainSide {
public:
    PlainSide(int contexts, int noteCount)
    {
        for (int c = 0; c < contexts; c++) {
            ZelvoContext* context = Zelvo_contextNew(kFrames, kVoices);
            if (context == nullptr) return;
            Zelvo_contextInit(context, kRate);
            for (int v = 0; v < kVoices; v++) Zelvo_keyOn(context, 0, benchmarkPitch(v), 100);
            live.push_back({context, notesOf(noteCount, c, contexts)});
        }
        wanted = contexts;
    }
    ~PlainSide()
    {
        for (Context& c : live) Zelvo_delete(c.context);
    }
    PlainSide(const PlainSide&) = delete;
    PlainSide& operator=(const PlainSide&) = delete;

    bool ready() const { return wanted == static_cast<int>(live.size()); }

    void play(const float* in, float* out)
    {
        for (Context& c : live) {
            uint32_t frame = 0;
            size_t next = 0;
            while (frame < kFrames) {
                for (; next < c.notes.size() && c.notes[next].frame <= frame; next++) {
                    if (c.notes[next].on)
                        Zelvo_keyOn(c.context, 0, c.notes[next].pitch, 100);
                    else
                        Zelvo_keyOff(c.context, 0, c.notes[next].pitch, 0);
                }
                const uint32_t end = next < c.notes.size() ? c.notes[next].frame : kFrames;
                Zelvo_process(c.context, const_cast<float*>(in) + frame * kChannels, out + frame * kChannels,
                              static_cast<int>(end - frame), kChannels);
                frame = end;
            }
        }
    }

private:
    struct Context {
        ZelvoContext* context;
        std::vector<BlockNote> notes;
    };
    std::vector<Context> live;
    int wanted = -1;
};

// One side alone, block after block.
template <class Side>
void playBlocks(benchmark::State& bench)
{
    QuietOutput quiet;
    Side side(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    if (!side.ready()) {
        bench.SkipWithError("no effect or context");
        return;
    }
    std::vector<float> in = interleavedNoise(kChannels, kFrames, 1u);
    std::vector<float> out(in.size());
    for (auto _ : bench) {
        side.play(in.data(), out.data());
        benchmark::ClobberMemory();
    }
    bench.counters["voices"] = static_cast<double>(bench.range(0) * kVoices);
}

void BM_MixerProcess(benchmark::State& bench)
{
    playBlocks<MixerSide>(bench);
}
BENCHMARK(BM_MixerProcess)->ArgNames({"effects", "notes"})->ArgsProduct({{1, 8}, {0, 16, 256}});

void BM_PlainProcessCut(benchmark::State& bench)
{
    playBlocks<PlainSide>(bench);
}
BENCHMARK(BM_PlainProcessCut)->ArgNames({"contexts", "notes"})->ArgsProduct({{1, 8}, {0, 16, 256}});

// Both sides block by block in turn, each block timed on its own, so that a
// busy machine slows both alike: the counter "mixer/plain" is the mixer's
// time over the plain one's, summed over the run.
void BM_MixerOverPlain(benchmark::State& bench)
{
    QuietOutput quiet;
    const int count = static_cast<int>(bench.range(0));
    const int notes = static_cast<int>(bench.range(1));
    MixerSide mixer(count, notes);
    PlainSide plain(count, notes);
    if (!mixer.ready() || !plain.ready()) {
        bench.SkipWithError("no effect or context");
        return;
    }
    std::vector<float> in = interleavedNoise(kChannels, kFrames, 1u);
    std::vector<float> out(in.size());
    double mixerSeconds = 0, plainSeconds = 0;
    bool mixerFirst = false;
    for (auto _ : bench) {
        // Which side goes first alternates, so neither always finds the other's data in the caches.
        mixerFirst = !mixerFirst;
        for (int turn = 0; turn < 2; turn++) {
            const bool mixerTurn = (turn == 0) == mixerFirst;
            const auto start = std::chrono::steady_clock::now();
            if (mixerTurn)
                mixer.play(in.data(), out.data());
            else
                plain.play(in.data(), out.data());
            benchmark::ClobberMemory();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (mixerTurn ? mixerSeconds : plainSeconds) += seconds;
        }
    }
    bench.counters["mixer/plain"] = plainSeconds > 0 ? mixerSeconds / plainSeconds : 0;
}
BENCHMARK(BM_MixerOverPlain)->ArgNames({"effects", "notes"})->ArgsProduct({{1, 8}, {0, 16, 256}});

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
