#pragma once

// The oscillator run for several voices side by side, one voice per lane of a
// vector: each lane applies the oscillator's own steps and channel products
// (generated/oscillator_step.h, which mydsp::compute runs at lane width 1),
// so every voice's samples keep every bit. A group renders the whole block
// before the next group starts, and each frame adds the group's voices in
// voice order, so the mix is the voice-by-voice one too.
//
// The lane width comes from an Ops type (generated/oscillator_step.h), which
// adds to the oscillator's steps:
//   transpose(rows)  rows[i][j] becomes rows[j][i] (kLanes x kLanes).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/frame_runs.h"
#include "generated/mydsp.h"
#include "generated/oscillator_step.h"
#include "poly/lane_frame.h"
#include "poly/lane_states.h"

namespace lanes {

using oscillator::bitsAnd;
using oscillator::kChunkFrames;
using oscillator::Product;
using oscillator::product;

template <typename V>
using Group = oscillator::Chain<V>;

// Raises each lane of the peak to |x| where that is larger; a NaN never wins
// (the mixer's rule).
template <typename V, typename B>
ZELVO_INLINE void raisePeak(V& peak, const V& x)
{
    const V magnitude = bitsAnd(x, B{} + 0x7fffffff);
    peak = magnitude > peak ? magnitude : peak;
}

// The same at lane width 1.
ZELVO_INLINE void raisePeak(float& peak, float x)
{
    const float magnitude = std::fabs(x);
    peak = magnitude > peak ? magnitude : peak;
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

// Per frame, the largest input magnitude (NaN left out) of the gain-first
// channels and of the others.
struct Largest {
    float* gainFirst;
    float* inputFirst;
};

// Each voice's peak over one run of channels [0, channels), without a
// magnitude per product. Rounding is symmetric in sign and monotonic, so a
// product's magnitude is the product of the magnitudes, and the largest input
// magnitude of the channels sharing an operand order gives their largest
// product: (g * x) * s for the gain-first channels, (x * s) * g and (s * x) * g,
// the same magnitudes, for the others (oscillator::productOrder). The product of the largest input is NaN only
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
    const bool otherOrders = oscillator::productOrder(channels - 1) != Product::gainFirst;
#pragma GCC unroll 8
    for (int v = 0; v < voices; v++) {
        raisePeak<V, B>(peaks[v], product<Product::gainFirst>(gains[v], gainFirst, sines[v]));
        if (otherOrders) raisePeak<V, B>(peaks[v], product<Product::inputFirst>(gains[v], inputFirst, sines[v]));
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
            raisePeak<V, B>(largest[oscillator::productOrder(c) == Product::gainFirst ? 0 : 1], x);
        }
        storeFrames(gainFirst + f, largest[0]);
        storeFrames(inputFirst + f, largest[1]);
    }
}

// `full`: every lane holds a voice, so the voice loops have a fixed length.
template <typename Ops, bool gainAtRest, bool freqAtRest, bool inCycle, bool full>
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
            oscillator::step<Ops, gainAtRest, freqAtRest, inCycle>(group);
            if (!gainAtRest) gains[j] = group.gain;
            sines[j] = oscillator::sine<Ops>(mydsp::sineTable, group.phase);
        }
        if (gainAtRest) {
#pragma GCC unroll 8
            for (int v = 0; v < L; v++) gains[v] = heldGains[v];
        } else {
            Ops::transpose(gains);
        }
        Ops::transpose(sines);
        for (int c = 0; c < channels; c++) {
            switch (oscillator::productOrder(c)) {
            case Product::gainFirst:
                mixRun<Ops, Product::gainFirst>(gains, sines, voices, in[c] + f, out[c] + f, first);
                break;
            case Product::inputFirst:
                mixRun<Ops, Product::inputFirst>(gains, sines, voices, in[c] + f, out[c] + f, first);
                break;
            case Product::sineFirst:
                mixRun<Ops, Product::sineFirst>(gains, sines, voices, in[c] + f, out[c] + f, first);
                break;
            }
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
    const bool gainAtRest = oscillator::atRest<Ops>(group.gain, group.gainTarget);
    if (oscillator::atRest<Ops>(group.freq, group.freqTarget)) {
        if (oscillator::staysInCycle<Ops>(group)) {
            if (gainAtRest) return renderRuns<Ops, true, true, true, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
            return renderRuns<Ops, false, true, true, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
        }
        if (gainAtRest) return renderRuns<Ops, true, true, false, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
        return renderRuns<Ops, false, true, false, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
    }
    if (gainAtRest) return renderRuns<Ops, true, false, false, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
    return renderRuns<Ops, false, false, false, full>(group, from, to, voices, in, out, channels, largest, first, peaks);
}

// A frame past the last whole run, the group's voices at once: each channel's
// products one per lane, added into the output in voice order, raising each
// voice's peak in its lane.
template <typename Ops>
ZELVO_INLINE void renderFrame(Group<typename Ops::V>& group, int f, int voices, float* const* in, float* const* out,
                              int channels, bool first, typename Ops::V& peaks)
{
    using V = typename Ops::V;
    oscillator::step<Ops, false, false>(group);
    const V g = group.gain;
    const V s = oscillator::sine<Ops>(mydsp::sineTable, group.phase);
    for (int c = 0; c < channels; c++) {
        const V x = V{} + in[c][f];
        const V p = oscillator::channelProduct(c, g, x, s);
        float mixed = first ? 0.0f : out[c][f];
        for (int v = 0; v < voices; v++) mixed = mixed + p[v];
        out[c][f] = mixed;
        raisePeak<V, typename Ops::B>(peaks, p);
    }
}

// Each voice's peak over its runs (row v of runPeaks, one lane per frame of a
// run), voice v in lane v. Turned into columns, one lane-wise maximum per row
// gives every voice's peak at once; the run peaks hold neither a NaN nor a -0,
// so the order the maxima are taken in changes no bit.
template <typename Ops>
ZELVO_INLINE typename Ops::V largestOfRuns(typename Ops::V (&runPeaks)[Ops::kLanes])
{
    using V = typename Ops::V;
    Ops::transpose(runPeaks);
    V largest = runPeaks[0];
#pragma GCC unroll 8
    for (int lane = 1; lane < Ops::kLanes; lane++) largest = runPeaks[lane] > largest ? runPeaks[lane] : largest;
    return largest;
}

// Renders `count` frames (at least 1) of the voices in slots [0, voices) of
// `states` into outputs [0, channels), which hold nothing yet, reading inputs
// [0, channels); peaks[v] gets slot v's peak over those channels. No buffer
// may overlap an output; `largest` has room for count frames each.
template <typename Ops>
ZELVO_INLINE void render(LaneStates& states, int voices, int count, float* const* in, float* const* out,
                         int channels, const Largest& largest, float* peaks)
{
    using V = typename Ops::V;
    constexpr int L = Ops::kLanes;
    if (count == 1) {
        renderOneFrame<Ops>(states, voices, in, out, channels, peaks);
        return;
    }
    findLargest<Ops>(in, count, channels, largest.gainFirst, largest.inputFirst);
    for (int base = 0; base < voices; base += L) {
        const int used = std::min(L, voices - base);
        const bool first = base == 0;
        Group<V> group;
        states.load<Ops>(group, base, used);
        V voicePeaks = {};
        int f = 0;
        if (count >= L) {
            V runPeaks[L];
#pragma GCC unroll 8
            for (int v = 0; v < L; v++) runPeaks[v] = V{};
            for (int start = 0; start < count; start += kChunkFrames) {
                const int end = std::min(count, start + kChunkFrames);
                f = used == L
                        ? renderRuns<Ops, true>(group, start, end, used, in, out, channels, largest, first, runPeaks)
                        : renderRuns<Ops, false>(group, start, end, used, in, out, channels, largest, first, runPeaks);
            }
            voicePeaks = largestOfRuns<Ops>(runPeaks);
        }
        for (; f < count; f++) renderFrame<Ops>(group, f, used, in, out, channels, first, voicePeaks);
        for (int v = 0; v < used; v++) peaks[base + v] = voicePeaks[v];
        states.store(group, base, used);
    }
}

}  // namespace lanes
