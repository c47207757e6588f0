#pragma once

// The oscillator run for several voices side by side, one voice per lane of a
// vector: each lane applies exactly the single-precision steps and operands
// of the voice's own rendering (mydsp::compute), so every voice's samples keep
// every bit. A group renders the whole block before the next group starts,
// and each frame adds the group's voices in voice order, so the mix is the
// voice-by-voice one too.
//
// The lane width comes from an Ops type:
//   V, B        the float and int32 vectors of kLanes lanes;
//   floor(t)    floorf of each lane;
//   all(mask)   whether every lane of a comparison holds;
//   table(k, left, right)  mydsp::sineTable[k] and [k + 1] of each lane;
//   transpose(rows)  rows[i][j] becomes rows[j][i] (kLanes x kLanes).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/frame_runs.h"
#include "generated/mydsp.h"

namespace lanes {

// The smoothers are checked for rest once per this many frames, as a voice
// does it on its own.
constexpr int kChunkFrames = 64;

template <typename V>
struct Group {
    V gain;
    V freq;
    V phase;
    V gainTarget;
    V freqTarget;
    V period;
};

template <typename V, typename B>
ZELVO_INLINE V bitsAnd(const V& x, const B& mask)
{
    return reinterpret_cast<V>(reinterpret_cast<B>(x) & mask);
}

// floorf of each lane in plain vector steps. Lanes of at least 2^23 in
// magnitude, infinite or NaN are their own floor; the rest go through int32.
template <typename V, typename B>
ZELVO_INLINE V floorBySteps(const V& t)
{
    const V magnitude = bitsAnd(t, B{} + 0x7fffffff);
    const B small = magnitude < 8388608.0f;
    const V whole = __builtin_convertvector(__builtin_convertvector(bitsAnd(t, small), B), V);
    const V below = whole > t ? whole - 1.0f : whole;
    // An integral lane keeps its own bits: floorf(-0) is -0.
    return (small & (below != t)) ? below : t;
}

// mydsp::wrapPhase of each lane: t - floorf(t), a phase outside [0, 1)
// restarting at +0.
// Inside one cycle in every lane, t comes out as it went in (floorf(t) is
// +0): all frames but the few in which some lane wraps skip the rounding,
// which keeps the recurrence from frame to frame short.
template <typename Ops>
ZELVO_INLINE typename Ops::V wrapLanes(const typename Ops::V& t)
{
    using V = typename Ops::V;
    if (__builtin_expect(Ops::all((t > 0.0f) & (t < 1.0f)), 1)) return t;
    const V phase = t - Ops::floor(t);
    return bitsAnd(phase, (phase >= 0.0f) & (phase < 1.0f));
}

// mydsp::tableSine of each lane.
template <typename Ops>
ZELVO_INLINE typename Ops::V sineLanes(const typename Ops::V& phase)
{
    using V = typename Ops::V;
    using B = typename Ops::B;
    const V x = phase * 65536.0f;
    const B k = __builtin_convertvector(x, B);
    const V fraction = x - __builtin_convertvector(k, V);
    V left;
    V right;
    Ops::table(k, left, right);
    return left + fraction * (right - left);
}

// One frame of every lane's chain (Chain::step of the voice's renderer).
template <typename Ops, bool gainAtRest, bool freqAtRest>
ZELVO_INLINE void step(Group<typename Ops::V>& group)
{
    if (!gainAtRest) group.gain = group.gain * 0.999f + group.gainTarget;
    if (!freqAtRest) group.freq = group.freq * 0.999f + group.freqTarget;
    group.phase = wrapLanes<Ops>(group.freq * group.period + group.phase);
}

// A smoother is at rest when one more step gives back its bits in every lane.
template <typename V, typename B>
ZELVO_INLINE bool atRest(const V& value, const V& target)
{
    const B same = reinterpret_cast<B>(value * 0.999f + target) == reinterpret_cast<B>(value);
    for (int lane = 0; lane < static_cast<int>(sizeof(B) / sizeof(int32_t)); lane++) {
        if (!same[lane]) return false;
    }
    return true;
}

// Raises each lane of the peak to |x| where that is larger; a NaN never wins
// (the mixer's rule).
template <typename V, typename B>
ZELVO_INLINE void raisePeak(V& peak, const V& x)
{
    const V magnitude = bitsAnd(x, B{} + 0x7fffffff);
    peak = magnitude > peak ? magnitude : peak;
}

// The channel products in each channel's operand order (multiplyFrame).
enum class Product { gainFirst, inputFirst, sineFirst };

template <Product order, typename T>
ZELVO_INLINE T product(const T& g, const T& x, const T& s)
{
    if (order == Product::gainFirst) return (g * x) * s;
    if (order == Product::inputFirst) return (x * s) * g;
    return (s * x) * g;
}

// One run of kLanes frames of one channel: the voices' products added to the
// output in voice order. gains and sines hold one voice per row, lanes = frames.
template <typename Ops, Product order>
ZELVO_INLINE void mixRun(const typename Ops::V* gains, const typename Ops::V* sines, int voices, const float* in,
                         float* out, bool first)
{
    using V = typename Ops::V;
    V x;
    loadFrames(x, in);
    V mixed = {};
    if (!first) loadFrames(mixed, out);
#pragma GCC unroll 8
    for (int v = 0; v < voices; v++) mixed = mixed + product<order>(gains[v], x, sines[v]);
    storeFrames(out, mixed);
}

// Per frame, the largest input magnitude (NaN left out) of channels 0-1 and
// of channels 2-5.
struct Largest {
    float* gainFirst;
    float* inputFirst;
};

// Each voice's peak over one run of channels [0, channels), without a
// magnitude per product. Rounding is symmetric in sign and monotonic, so a
// product's magnitude is the product of the magnitudes, and the largest input
// magnitude of the channels sharing an operand order gives their largest
// product: (g * x) * s for channels 0-1, (x * s) * g and (s * x) * g, the same
// magnitudes, for channels 2-5. The product of the largest input is NaN only
// where every product of the run is 0 or NaN (a zero or NaN gain, or an
// infinite gain with a zero sine or input), none of which raises a peak; NaN
// inputs, whose products are NaN, are left out of the largest input.
template <typename Ops>
ZELVO_INLINE void raiseRunPeaks(const typename Ops::V* gains, const typename Ops::V* sines, int voices,
                                const Largest& largest, int f, int channels, typename Ops::V* peaks)
{
    using V = typename Ops::V;
    using B = typename Ops::B;
    V gainFirst;
    loadFrames(gainFirst, largest.gainFirst + f);
    V inputFirst;
    loadFrames(inputFirst, largest.inputFirst + f);
#pragma GCC unroll 8
    for (int v = 0; v < voices; v++) {
        raisePeak<V, B>(peaks[v], product<Product::gainFirst>(gains[v], gainFirst, sines[v]));
        if (channels > 2) raisePeak<V, B>(peaks[v], product<Product::inputFirst>(gains[v], inputFirst, sines[v]));
    }
}

// The largest input magnitudes of the frames of whole runs, for every group.
template <typename Ops>
ZELVO_INLINE void findLargest(float* const* in, int count, int channels, float* gainFirst, float* inputFirst)
{
    using V = typename Ops::V;
    using B = typename Ops::B;
    for (int f = 0; f + Ops::kLanes <= count; f += Ops::kLanes) {
        V largest[2] = {};
        for (int c = 0; c < channels; c++) {
            V x;
            loadFrames(x, in[c] + f);
            raisePeak<V, B>(largest[c < 2 ? 0 : 1], x);
        }
        storeFrames(gainFirst + f, largest[0]);
        storeFrames(inputFirst + f, largest[1]);
    }
}

// `full`: every lane holds a voice, so the voice loops have a fixed length.
template <typename Ops, bool gainAtRest, bool freqAtRest, bool full>
ZELVO_INLINE int renderRuns(Group<typename Ops::V>& group, int from, int to, int used, float* const* in,
                            float* const* out, int channels, const Largest& largest, bool first,
                            typename Ops::V* peaks)
{
    using V = typename Ops::V;
    constexpr int L = Ops::kLanes;
    const int voices = full ? L : used;
    // A gain at rest is the same in every frame: each voice's row of gains
    // is that voice's gain, with no transpose.
    V heldGains[L];
    if (gainAtRest) {
#pragma GCC unroll 8
        for (int v = 0; v < L; v++) heldGains[v] = V{} + group.gain[v];
    }
    int f = from;
    for (; f + L <= to; f += L) {
        V gains[L];
        V sines[L];
#pragma GCC unroll 8
        for (int j = 0; j < L; j++) {
            step<Ops, gainAtRest, freqAtRest>(group);
            if (!gainAtRest) gains[j] = group.gain;
            sines[j] = sineLanes<Ops>(group.phase);
        }
        if (gainAtRest) {
#pragma GCC unroll 8
            for (int v = 0; v < L; v++) gains[v] = heldGains[v];
        } else {
            Ops::transpose(gains);
        }
        Ops::transpose(sines);
        // Channels 0-1, 2-4 and 5 each have their own operand order.
        int c = 0;
        for (; c < std::min(channels, 2); c++) {
            mixRun<Ops, Product::gainFirst>(gains, sines, voices, in[c] + f, out[c] + f, first);
        }
        for (; c < std::min(channels, 5); c++) {
            mixRun<Ops, Product::inputFirst>(gains, sines, voices, in[c] + f, out[c] + f, first);
        }
        for (; c < channels; c++) {
            mixRun<Ops, Product::sineFirst>(gains, sines, voices, in[c] + f, out[c] + f, first);
        }
        raiseRunPeaks<Ops>(gains, sines, voices, largest, f, channels, peaks);
    }
    return f;
}

template <typename Ops, bool full>
ZELVO_INLINE int renderRuns(Group<typename Ops::V>& group, int from, int to, int voices, float* const* in,
                            float* const* out, int channels, const Largest& largest, bool first,
                            typename Ops::V* peaks)
{
    using B = typename Ops::B;
    const bool gainAtRest = atRest<typename Ops::V, B>(group.gain, group.gainTarget);
    if (atRest<typename Ops::V, B>(group.freq, group.freqTarget)) {
        if (gainAtRest) return renderRuns<Ops, true, true, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
        return renderRuns<Ops, false, true, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
    }
    if (gainAtRest) return renderRuns<Ops, true, false, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
    return renderRuns<Ops, false, false, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
}

// A frame past the last whole run, voice after voice.
template <typename Ops>
ZELVO_INLINE void renderFrame(Group<typename Ops::V>& group, int f, int voices, float* const* in, float* const* out,
                              int channels, bool first, float* peaks)
{
    using V = typename Ops::V;
    step<Ops, false, false>(group);
    const V g = group.gain;
    const V s = sineLanes<Ops>(group.phase);
    for (int c = 0; c < channels; c++) {
        const float x = in[c][f];
        float mixed = first ? 0.0f : out[c][f];
        for (int v = 0; v < voices; v++) {
            float p;
            if (c < 2) {
                p = product<Product::gainFirst>(g[v], x, s[v]);
            } else if (c < 5) {
                p = product<Product::inputFirst>(g[v], x, s[v]);
            } else {
                p = product<Product::sineFirst>(g[v], x, s[v]);
            }
            mixed = mixed + p;
            peaks[v] = std::max(peaks[v], std::fabs(p));
        }
        out[c][f] = mixed;
    }
}

// Up to kLanes voices from their oscillators, the smoother restart of
// mydsp::compute applied. Unused lanes hold a silent voice at rest, its phase
// parked inside the cycle so it never sends a frame down the wrapping path.
template <typename V>
ZELVO_INLINE void loadGroup(Group<V>& group, mydsp* const* oscillators, int voices)
{
    group = Group<V>{};
    group.phase = group.phase + 0.5f;
    for (int v = 0; v < voices; v++) {
        mydsp& voice = *oscillators[v];
        if (!std::isfinite(voice.freqState[1])) voice.freqState[1] = 0.0f;
        if (!std::isfinite(voice.gainState[1])) voice.gainState[1] = 0.0f;
        group.gain[v] = voice.gainState[1];
        group.freq[v] = voice.freqState[1];
        group.phase[v] = voice.phaseState[1];
        group.gainTarget[v] = powf(10.0f, 0.05f * voice.volumeZone) * 0.001f;
        group.freqTarget[v] = 0.001f * voice.freqZone;
        group.period[v] = voice.samplePeriod;
    }
}

template <typename V>
ZELVO_INLINE void storeGroup(const Group<V>& group, mydsp* const* oscillators, int voices)
{
    for (int v = 0; v < voices; v++) {
        mydsp& voice = *oscillators[v];
        voice.gainState[0] = voice.gainState[1] = group.gain[v];
        voice.freqState[0] = voice.freqState[1] = group.freq[v];
        voice.phaseState[0] = voice.phaseState[1] = group.phase[v];
    }
}

// Renders `count` frames (at least 1) of the `voices` oscillators into
// outputs [0, channels), which hold nothing yet, reading inputs [0, channels);
// peaks[v] gets voice v's peak over those channels. No buffer may overlap an
// output; `largest` has room for count frames each.
template <typename Ops>
ZELVO_INLINE void render(mydsp* const* oscillators, int voices, int count, float* const* in, float* const* out,
                         int channels, const Largest& largest, float* peaks)
{
    using V = typename Ops::V;
    constexpr int L = Ops::kLanes;
    findLargest<Ops>(in, count, channels, largest.gainFirst, largest.inputFirst);
    for (int base = 0; base < voices; base += L) {
        const int used = std::min(L, voices - base);
        const bool first = base == 0;
        Group<V> group;
        loadGroup(group, oscillators + base, used);
        V runPeaks[L] = {};
        int f = 0;
        for (int start = 0; start < count; start += kChunkFrames) {
            const int end = std::min(count, start + kChunkFrames);
            f = used == L
                    ? renderRuns<Ops, true>(group, start, end, used, in, out, channels, largest, first, runPeaks)
                    : renderRuns<Ops, false>(group, start, end, used, in, out, channels, largest, first, runPeaks);
        }
        float* groupPeaks = peaks + base;
        for (int v = 0; v < used; v++) {
            groupPeaks[v] = 0.0f;
            for (int lane = 0; lane < L; lane++) groupPeaks[v] = std::max(groupPeaks[v], runPeaks[v][lane]);
        }
        for (; f < count; f++) renderFrame<Ops>(group, f, used, in, out, channels, first, groupPeaks);
        storeGroup(group, oscillators + base, used);
    }
}

typedef float TablePair __attribute__((vector_size(8)));

// Each lane's two neighbouring table entries, mydsp::sineTable[k] and
// [k + 1], in one load.
template <int lanes, typename B>
ZELVO_INLINE void loadTablePairs(const B& k, TablePair (&pairs)[lanes])
{
#pragma GCC unroll 8
    for (int lane = 0; lane < lanes; lane++) {
        std::memcpy(&pairs[lane], mydsp::sineTable + static_cast<uint32_t>(k[lane]), sizeof pairs[lane]);
    }
}

// Four lanes in plain vector code: the x86-64 baseline (SSE2) and arm64.
struct Lanes4 {
    typedef Frames4 V;
    typedef Bits4 B;
    static constexpr int kLanes = 4;

    static ZELVO_INLINE V floor(const V& t) { return floorBySteps<V, B>(t); }
    static ZELVO_INLINE bool all(const B& mask)
    {
#ifdef __SSE2__
        return __builtin_ia32_movmskps(reinterpret_cast<V>(mask)) == 0xf;
#else
        return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
    }

    static ZELVO_INLINE void table(const B& k, V& left, V& right)
    {
        TablePair pairs[4];
        loadTablePairs(k, pairs);
        const V low = __builtin_shufflevector(pairs[0], pairs[1], 0, 1, 2, 3);
        const V high = __builtin_shufflevector(pairs[2], pairs[3], 0, 1, 2, 3);
        left = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        right = __builtin_shufflevector(low, high, 1, 3, 5, 7);
    }

    static ZELVO_INLINE void transpose(V (&rows)[4])
    {
        const V a = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
        const V b = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
        const V c = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
        const V d = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
        rows[0] = __builtin_shufflevector(a, c, 0, 1, 4, 5);
        rows[1] = __builtin_shufflevector(a, c, 2, 3, 6, 7);
        rows[2] = __builtin_shufflevector(b, d, 0, 1, 4, 5);
        rows[3] = __builtin_shufflevector(b, d, 2, 3, 6, 7);
    }
};

}  // namespace lanes
