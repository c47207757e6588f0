#include "dsp/render_path.h"

#ifdef ZELVO_AVX2_COPY
// Eight-lane vectors travel only inside the AVX2 renderer, where every step
// is inlined: no call passes them under the baseline ABI.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "generated/mydsp.h"

#include <algorithm>
#include <cmath>

#include "dsp/frame_runs.h"

float mydsp::sineTable[mydsp::kTableSize + 1];

namespace {

bool fillSineTable()
{
    for (int i = 0; i < mydsp::kTableSize; i++) {
        mydsp::sineTable[i] = sinf(static_cast<float>(i) * 9.58738019e-05f);
    }
    // sinf of the single-precision 2*pi.
    mydsp::sineTable[mydsp::kTableSize] = 1.7484555e-07f;
    return true;
}

}  // namespace

void mydsp::classInit()
{
    // Filled by the first caller in the process; a caller on another thread
    // meanwhile waits for it to finish. Once filled, the table is only read,
    // so contexts playing on other threads never see it written.
    static const bool filled = fillSineTable();
    (void)filled;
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

// Runs of frames give the frame-by-frame result when every output buffer is
// either disjoint from each other buffer or the very same buffer (processing
// in place); any other overlap is rendered frame by frame.
bool runsAreSafe(int count, float* const* in, float* const* out)
{
    for (int o = 0; o < 6; o++) {
        for (int c = 0; c < 6; c++) {
            if (in[c] != out[o] && framesOverlap(in[c], out[o], count)) return false;
            if (c != o && out[c] != out[o] && framesOverlap(out[c], out[o], count)) return false;
        }
    }
    return true;
}

using Chain = oscillator::Chain<float>;

// Four frames of the chain: their gains and their sines.
template <bool gainAtRest, bool freqAtRest>
ZELVO_INLINE void chainRun(Chain& chain, Frames4& gains, Frames4& sines)
{
    float g[4];
    float p[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; j++) {
        oscillator::step<oscillator::OneLane, gainAtRest, freqAtRest>(chain);
        g[j] = chain.gain;
        p[j] = chain.phase;
    }
    gains = Frames4{g[0], g[1], g[2], g[3]};
    sines = oscillator::sine<oscillator::Lanes4>(mydsp::sineTable, Frames4{p[0], p[1], p[2], p[3]});
}

template <bool gainAtRest, bool freqAtRest>
ZELVO_INLINE void chainRun(Chain& chain, Frames8& gains, Frames8& sines)
{
    Frames4 g0;
    Frames4 s0;
    Frames4 g1;
    Frames4 s1;
    chainRun<gainAtRest, freqAtRest>(chain, g0, s0);
    chainRun<gainAtRest, freqAtRest>(chain, g1, s1);
    gains = __builtin_shufflevector(g0, g1, 0, 1, 2, 3, 4, 5, 6, 7);
    sines = __builtin_shufflevector(s0, s1, 0, 1, 2, 3, 4, 5, 6, 7);
}

// The six channel products of frame f, each channel's input read after the
// lower channels' outputs were written.
ZELVO_INLINE void multiplyFrame(float g, float s, float* const* in, float* const* out, int f)
{
#pragma GCC unroll 6
    for (int c = 0; c < 6; c++) out[c][f] = oscillator::channelProduct(c, g, in[c][f], s);
}

// Frames [from, to) a run at a time: the chain of the next run overlaps the
// lookups and channel products of this one. Returns where the runs ended.
template <typename Frames, bool gainAtRest, bool freqAtRest>
ZELVO_INLINE int renderRunsWith(int from, int to, Chain& chain, float* const* in, float* const* out)
{
    constexpr int lanes = sizeof(Frames) / sizeof(float);
    int i = from;
    for (; i + lanes <= to; i += lanes) {
        Frames g;
        Frames s;
        chainRun<gainAtRest, freqAtRest>(chain, g, s);
#pragma GCC unroll 6
        for (int c = 0; c < 6; c++) {
            Frames x;
            loadFrames(x, in[c] + i);
            storeFrames(out[c] + i, oscillator::channelProduct(c, g, x, s));
        }
    }
    return i;
}

template <typename Frames>
ZELVO_INLINE int renderRunsWith(int from, int to, Chain& chain, float* const* in, float* const* out)
{
    const bool gainAtRest = oscillator::atRest<oscillator::OneLane>(chain.gain, chain.gainTarget);
    if (oscillator::atRest<oscillator::OneLane>(chain.freq, chain.freqTarget)) {
        if (gainAtRest) return renderRunsWith<Frames, true, true>(from, to, chain, in, out);
        return renderRunsWith<Frames, false, true>(from, to, chain, in, out);
    }
    if (gainAtRest) return renderRunsWith<Frames, true, false>(from, to, chain, in, out);
    return renderRunsWith<Frames, false, false>(from, to, chain, in, out);
}

#ifdef ZELVO_AVX2_COPY
__attribute__((target("avx2"))) int renderRunsAvx2(int from, int to, Chain& chain, float* const* in, float* const* out)
{
    return renderRunsWith<Frames8>(from, to, chain, in, out);
}
#endif

int renderRunsBaseline(int from, int to, Chain& chain, float* const* in, float* const* out)
{
    return renderRunsWith<Frames4>(from, to, chain, in, out);
}

}  // namespace

void mydsp::compute(int count, float** inputs, float** outputs)
{
    float* const in[6] = {inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5]};
    float* const out[6] = {outputs[0], outputs[1], outputs[2], outputs[3], outputs[4], outputs[5]};
    // The state lives in registers for the block and is written back once.
    Chain chain = startChain();
    if (count <= 0) return;

    int i = 0;
    if (runsAreSafe(count, in, out)) {
        const auto renderRuns = ZELVO_RENDER_COPY(renderRunsBaseline, renderRunsAvx2);
        for (int start = 0; start < count; start += oscillator::kChunkFrames) {
            i = renderRuns(start, std::min(count, start + oscillator::kChunkFrames), chain, in, out);
        }
    }
    for (; i < count; i++) {
        oscillator::step<oscillator::OneLane, false, false>(chain);
        multiplyFrame(chain.gain, tableSine(chain.phase), in, out, i);
    }

    keepChain(chain);
}
