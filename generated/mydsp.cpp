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

// Frames per pass of the serial chain: the scratch stays on the stack and in
// the first-level cache.
constexpr int kChunkFrames = 64;

// Four consecutive frames of one channel, one SSE register on every x86-64
// CPU. The arithmetic on it is the same single-precision operation per lane.
typedef float Frames4 __attribute__((vector_size(16)));

Frames4 load4(const float* samples)
{
    Frames4 v;
    std::memcpy(&v, samples, sizeof v);
    return v;
}

void store4(float* samples, Frames4 v)
{
    std::memcpy(samples, &v, sizeof v);
}

bool overlap(const float* a, const float* b, int count)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    const uintptr_t bytes = static_cast<uintptr_t>(count) * sizeof(float);
    return x < y + bytes && y < x + bytes;
}

// Four frames at a time give the frame-by-frame result when every output
// buffer is either disjoint from each other buffer or the very same buffer
// (processing in place); any other overlap is rendered frame by frame.
bool groupsAreSafe(int count, float* const* in, float* const* out)
{
    for (int o = 0; o < 6; o++) {
        for (int c = 0; c < 6; c++) {
            if (in[c] != out[o] && overlap(in[c], out[o], count)) return false;
            if (c != o && out[c] != out[o] && overlap(out[c], out[o], count)) return false;
        }
    }
    return true;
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
    float gain = gainState[1];
    float freq = freqState[1];
    float phase = phaseState[1];
    const float period = samplePeriod;
    const bool grouped = groupsAreSafe(count, in, out);
    // The serial chain leaves each frame's gain and sine here; the channel
    // products then run over them, four frames per register.
    alignas(16) float gains[kChunkFrames];
    alignas(16) float sines[kChunkFrames];
    for (int start = 0; start < count; start += kChunkFrames) {
        const int frames = std::min(kChunkFrames, count - start);
        for (int i = 0; i < frames; i++) {
            gain = gain * 0.999f + gainTarget;
            freq = freq * 0.999f + freqTarget;
            phase = wrapPhase(freq * period + phase);
            gains[i] = gain;
            sines[i] = tableSine(phase);
        }
        int i = 0;
        if (grouped) {
            for (; i + 4 <= frames; i += 4) {
                const Frames4 g = load4(gains + i);
                const Frames4 s = load4(sines + i);
                const int f = start + i;
                store4(out[0] + f, (g * load4(in[0] + f)) * s);
                store4(out[1] + f, (g * load4(in[1] + f)) * s);
                store4(out[2] + f, (load4(in[2] + f) * s) * g);
                store4(out[3] + f, (load4(in[3] + f) * s) * g);
                store4(out[4] + f, (load4(in[4] + f) * s) * g);
                store4(out[5] + f, (s * load4(in[5] + f)) * g);
            }
        }
        for (; i < frames; i++) {
            const float g = gains[i];
            const float s = sines[i];
            const int f = start + i;
            out[0][f] = (g * in[0][f]) * s;
            out[1][f] = (g * in[1][f]) * s;
            out[2][f] = (in[2][f] * s) * g;
            out[3][f] = (in[3][f] * s) * g;
            out[4][f] = (in[4][f] * s) * g;
            out[5][f] = (s * in[5][f]) * g;
        }
    }

    gainState[0] = gainState[1] = gain;
    freqState[0] = freqState[1] = freq;
    phaseState[0] = phaseState[1] = phase;
}
