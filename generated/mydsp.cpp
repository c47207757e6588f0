#include "generated/mydsp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

float mydsp::sineTable[mydsp::kTableSize + 1];

void mydsp::classInit()
{
    for (int i = 0; i < kTableSize; i++) {
        sineTable[i] = sinf(static_cast<float>(i) * 9.58738019e-05f);
    }
    // sinf of the single-precision 2*pi.
    sineTable[kTableSize] = 1.7484555e-07f;
}

void mydsp::init(int rate)
{
    classInit();
    instanceInit(rate);
}

void mydsp::instanceInit(int rate)
{
    instanceConstants(rate);
    instanceResetUserInterface();
    instanceClear();
}

void mydsp::instanceConstants(int rate)
{
    sampleRate = rate;
    samplePeriod = 1.0f / std::min(192000.0f, static_cast<float>(std::max(1, sampleRate)));
}

void mydsp::instanceResetUserInterface()
{
    volumeZone = -24.0f;
    freqZone = 1000.0f;
}

void mydsp::instanceClear()
{
    gainState[0] = gainState[1] = 0.0f;
    freqState[0] = freqState[1] = 0.0f;
    phaseState[0] = phaseState[1] = 0.0f;
}

void mydsp::buildUserInterface(UI* ui)
{
    ui->openVerticalBox("Oscillator");
    ui->declare(&freqZone, "unit", "Hz");
    ui->addHorizontalSlider("freq", &freqZone, 1000.0f, 20.0f, 24000.0f, 1.0f);
    ui->declare(&volumeZone, "unit", "dB");
    ui->addHorizontalSlider("volume", &volumeZone, -24.0f, -96.0f, 0.0f, 0.1f);
    ui->closeBox();
}

void mydsp::metadata(Meta* m)
{
    m->declare("author", "Zelvo Audio");
    m->declare("basics_lib_name", "Zelvo Basic Element Library");
    m->declare("basics_lib_version", "0.1");
    m->declare("compilation_options", "-single -scal -I libraries/ -I project/ -lang wasm");
    m->declare("copyright", "Copyright (C) 2026 Zelvo Audio");
    m->declare("filename", "kavrel.dsp");
    m->declare("library_path", "ZelvoDSP");
    m->declare("license", "BSD");
    m->declare("maths_lib_author", "Zelvo Audio");
    m->declare("maths_lib_copyright", "Zelvo Audio");
    m->declare("maths_lib_license", "LGPL with exception");
    m->declare("maths_lib_name", "Zelvo Math Library");
    m->declare("maths_lib_version", "2.1");
    m->declare("name", "kavrel");
    m->declare("oscillators_lib_name", "Zelvo Oscillator Library");
    m->declare("oscillators_lib_version", "0.0");
    m->declare("signals_lib_name", "Zelvo Signal Routing Library");
    m->declare("signals_lib_version", "0.0");
    m->declare("version", "1.1");
}

int mydsp::getInputRate(int channel)
{
    return (channel >= 0 && channel < 6) ? 1 : -1;
}

int mydsp::getOutputRate(int channel)
{
    return (channel >= 0 && channel < 6) ? 1 : -1;
}

namespace {

// Frames per pass of the serial chain: its scratch stays on the stack and in
// the first-level cache.
constexpr int kChunkFrames = 64;

// Runs of consecutive frames of one channel, one register each. Every lane
// gets the very single-precision operation the frame-by-frame code applies.
typedef float Frames4 __attribute__((vector_size(16)));
typedef float Frames8 __attribute__((vector_size(32)));
typedef int32_t Ints4 __attribute__((vector_size(16)));
typedef float TablePair __attribute__((vector_size(8)));

// The channel loops get an AVX2 copy that the loader picks on CPUs that have
// it; every other x86-64 CPU runs the SSE2 copy, with the same bits. Building
// with ZELVO_NO_DISPATCH keeps the SSE2 copy alone, so the tests can check it
// on any machine.
#if defined(__x86_64__) && !defined(ZELVO_NO_DISPATCH)
#define ZELVO_AVX2_COPY 1
#endif
#define ZELVO_INLINE inline __attribute__((always_inline))

template <typename Frames>
ZELVO_INLINE void loadFrames(Frames& frames, const float* samples)
{
    std::memcpy(&frames, samples, sizeof frames);
}

template <typename Frames>
ZELVO_INLINE void storeFrames(float* samples, const Frames& frames)
{
    std::memcpy(samples, &frames, sizeof frames);
}

bool overlap(const float* a, const float* b, int count)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    const uintptr_t bytes = static_cast<uintptr_t>(count) * sizeof(float);
    return x < y + bytes && y < x + bytes;
}

// Runs of frames give the frame-by-frame result when every output buffer is
// either disjoint from each other buffer or the very same buffer (processing
// in place); any other overlap is rendered frame by frame.
bool runsAreSafe(int count, float* const* in, float* const* out)
{
    for (int o = 0; o < 6; o++) {
        for (int c = 0; c < 6; c++) {
            if (in[c] != out[o] && overlap(in[c], out[o], count)) return false;
            if (c != o && out[c] != out[o] && overlap(out[c], out[o], count)) return false;
        }
    }
    return true;
}

bool sameBits(float a, float b)
{
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// One smoother with its target for the length of a block.
struct Smoother {
    float value;
    float target;

    // The step is a fixed function of the value's bits: once a step gives the
    // same bits back, every later step does too, so a held control costs no
    // recurrence at all.
    bool settled() const { return sameBits(value * 0.999f + target, value); }
};

// The serial part over `frames` frames: both smoothers and the phase, leaving
// each frame's gain and phase in the scratch. A settled smoother keeps its
// value, which is exactly what stepping it would give.
template <bool gainSettled, bool freqSettled>
void runChain(int frames, Smoother& gain, Smoother& freq, float& phase, float period, float* gains, float* phases)
{
    float g = gain.value;
    float f = freq.value;
    float p = phase;
    for (int i = 0; i < frames; i++) {
        if (!gainSettled) g = g * 0.999f + gain.target;
        if (!freqSettled) f = f * 0.999f + freq.target;
        p = mydsp::wrapPhase(f * period + p);
        gains[i] = g;
        phases[i] = p;
    }
    gain.value = g;
    freq.value = f;
    phase = p;
}

void runChain(int frames, Smoother& gain, Smoother& freq, float& phase, float period, float* gains, float* phases)
{
    const bool gainSettled = gain.settled();
    if (freq.settled()) {
        if (gainSettled) return runChain<true, true>(frames, gain, freq, phase, period, gains, phases);
        return runChain<false, true>(frames, gain, freq, phase, period, gains, phases);
    }
    if (gainSettled) return runChain<true, false>(frames, gain, freq, phase, period, gains, phases);
    runChain<false, false>(frames, gain, freq, phase, period, gains, phases);
}

// mydsp::tableSine of `frames` phases, in place, four at a time: each lookup
// reads its two neighbouring entries in one load.
void lookUpSines(int frames, float* values)
{
    const float* table = mydsp::sineTable;
    int i = 0;
    for (; i + 4 <= frames; i += 4) {
        Frames4 x;
        loadFrames(x, values + i);
        x = x * 65536.0f;
        const Ints4 k = __builtin_convertvector(x, Ints4);
        const Frames4 fraction = x - __builtin_convertvector(k, Frames4);
        TablePair pairs[4];
        for (int lane = 0; lane < 4; lane++) {
            std::memcpy(&pairs[lane], table + static_cast<uint32_t>(k[lane]), sizeof pairs[lane]);
        }
        const Frames4 low01 = __builtin_shufflevector(pairs[0], pairs[1], 0, 1, 2, 3);
        const Frames4 low23 = __builtin_shufflevector(pairs[2], pairs[3], 0, 1, 2, 3);
        const Frames4 left = __builtin_shufflevector(low01, low23, 0, 2, 4, 6);
        const Frames4 right = __builtin_shufflevector(low01, low23, 1, 3, 5, 7);
        storeFrames(values + i, left + fraction * (right - left));
    }
    for (; i < frames; i++) values[i] = mydsp::tableSine(values[i]);
}

// The six channel products of frames [from, to), frame by frame, each
// channel's input read after the lower channels' outputs were written.
ZELVO_INLINE void multiplyFrames(int from, int to, const float* gains, const float* sines, float* const* in,
                                 float* const* out, int offset)
{
    for (int i = from; i < to; i++) {
        const float g = gains[i];
        const float s = sines[i];
        const int f = offset + i;
        out[0][f] = (g * in[0][f]) * s;
        out[1][f] = (g * in[1][f]) * s;
        out[2][f] = (in[2][f] * s) * g;
        out[3][f] = (in[3][f] * s) * g;
        out[4][f] = (in[4][f] * s) * g;
        out[5][f] = (s * in[5][f]) * g;
    }
}

// The same products a run of frames at a time, channel after channel.
template <typename Frames>
ZELVO_INLINE void multiplyRuns(int frames, const float* gains, const float* sines, float* const* in,
                               float* const* out, int offset)
{
    constexpr int lanes = sizeof(Frames) / sizeof(float);
    int i = 0;
    for (; i + lanes <= frames; i += lanes) {
        Frames g;
        Frames s;
        Frames x[6];
        loadFrames(g, gains + i);
        loadFrames(s, sines + i);
        const int f = offset + i;
        loadFrames(x[0], in[0] + f);
        storeFrames(out[0] + f, (g * x[0]) * s);
        loadFrames(x[1], in[1] + f);
        storeFrames(out[1] + f, (g * x[1]) * s);
        loadFrames(x[2], in[2] + f);
        storeFrames(out[2] + f, (x[2] * s) * g);
        loadFrames(x[3], in[3] + f);
        storeFrames(out[3] + f, (x[3] * s) * g);
        loadFrames(x[4], in[4] + f);
        storeFrames(out[4] + f, (x[4] * s) * g);
        loadFrames(x[5], in[5] + f);
        storeFrames(out[5] + f, (s * x[5]) * g);
    }
    multiplyFrames(i, frames, gains, sines, in, out, offset);
}

#ifdef ZELVO_AVX2_COPY
__attribute__((target("avx2"))) void multiplyChannels(int frames, const float* gains, const float* sines,
                                                      float* const* in, float* const* out, int offset)
{
    multiplyRuns<Frames8>(frames, gains, sines, in, out, offset);
}

__attribute__((target("default")))
#endif
void multiplyChannels(int frames, const float* gains, const float* sines, float* const* in, float* const* out,
                      int offset)
{
    multiplyRuns<Frames4>(frames, gains, sines, in, out, offset);
}

}  // namespace

void mydsp::compute(int count, float** inputs, float** outputs)
{
    float* const in[6] = {inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5]};
    float* const out[6] = {outputs[0], outputs[1], outputs[2], outputs[3], outputs[4], outputs[5]};
    const float gainTarget = powf(10.0f, 0.05f * volumeZone) * 0.001f;
    const float freqTarget = 0.001f * freqZone;
    // A non-finite control value would stay in its smoother for good; restart
    // the smoother from rest so the voice comes back once the control is
    // finite again. Finite states are left exactly as they are.
    if (!std::isfinite(freqState[1])) freqState[1] = 0.0f;
    if (!std::isfinite(gainState[1])) gainState[1] = 0.0f;
    if (count <= 0) return;

    // The serial chain runs in registers; the state is written back once.
    Smoother gain = {gainState[1], gainTarget};
    Smoother freq = {freqState[1], freqTarget};
    float phase = phaseState[1];
    const bool runs = runsAreSafe(count, in, out);
    // The chain leaves each frame's gain and phase here; the lookups and the
    // channel products then run over whole registers of frames.
    alignas(32) float gains[kChunkFrames];
    alignas(32) float sines[kChunkFrames];
    for (int start = 0; start < count; start += kChunkFrames) {
        const int frames = std::min(kChunkFrames, count - start);
        runChain(frames, gain, freq, phase, samplePeriod, gains, sines);
        lookUpSines(frames, sines);
        if (runs) {
            multiplyChannels(frames, gains, sines, in, out, start);
        } else {
            multiplyFrames(0, frames, gains, sines, in, out, start);
        }
    }

    gainState[0] = gainState[1] = gain.value;
    freqState[0] = freqState[1] = freq.value;
    phaseState[0] = phaseState[1] = phase;
}
