#pragma once

// A one-frame block, the cut frame-exact timing makes at every event: each
// group of lanes steps its voices once, and every channel's mix adds the
// voices' products in voice order, kept in a register from group to group.
// The steps, products and peaks are the ones a longer block's last frames
// take, so every bit is the same.

#include <algorithm>

#include "dsp/frame_runs.h"
#include "generated/mydsp.h"
#include "generated/oscillator_step.h"
#include "poly/lane_states.h"

namespace lanes {

template <typename Ops, int channels>
ZELVO_INLINE void renderOneFrame(LaneStates& states, int voices, float* const* in, float* const* out, float* peaks)
{
    using V = typename Ops::V;
    using B = typename Ops::B;
    constexpr int L = Ops::kLanes;
    V x[channels > 0 ? channels : 1];
    // +0 + p is what the first voice writes into an output that holds nothing.
    float mixed[channels > 0 ? channels : 1] = {};
#pragma GCC unroll 6
    for (int c = 0; c < channels; c++) x[c] = V{} + in[c][0];
    for (int base = 0; base < voices; base += L) {
        const int used = std::min(L, voices - base);
        oscillator::Chain<V> group;
        states.load<Ops>(group, base, used);
        oscillator::step<Ops, false, false>(group);
        const V s = oscillator::sine<Ops>(mydsp::sineTable, group.phase);
        V p[channels > 0 ? channels : 1];
        // Each lane's peak over the channels; a NaN never wins.
        V peak = {};
#pragma GCC unroll 6
        for (int c = 0; c < channels; c++) {
            p[c] = oscillator::channelProduct(c, group.gain, x[c], s);
            const V magnitude = oscillator::bitsAnd(p[c], B{} + 0x7fffffff);
            peak = magnitude > peak ? magnitude : peak;
        }
        if (used == L) {
#pragma GCC unroll 8
            for (int v = 0; v < L; v++) {
#pragma GCC unroll 6
                for (int c = 0; c < channels; c++) mixed[c] = mixed[c] + p[c][v];
            }
        } else {
            for (int v = 0; v < used; v++) {
#pragma GCC unroll 6
                for (int c = 0; c < channels; c++) mixed[c] = mixed[c] + p[c][v];
            }
        }
        storeFrames(peaks + base, peak);
        states.store(group, base, used);
    }
#pragma GCC unroll 6
    for (int c = 0; c < channels; c++) out[c][0] = mixed[c];
}

// `peaks` has room for whole groups of lanes.
template <typename Ops>
ZELVO_INLINE void renderOneFrame(LaneStates& states, int voices, float* const* in, float* const* out, int channels,
                                 float* peaks)
{
    switch (channels) {
    case 0: renderOneFrame<Ops, 0>(states, voices, in, out, peaks); break;
    case 1: renderOneFrame<Ops, 1>(states, voices, in, out, peaks); break;
    case 2: renderOneFrame<Ops, 2>(states, voices, in, out, peaks); break;
    case 3: renderOneFrame<Ops, 3>(states, voices, in, out, peaks); break;
    case 4: renderOneFrame<Ops, 4>(states, voices, in, out, peaks); break;
    case 5: renderOneFrame<Ops, 5>(states, voices, in, out, peaks); break;
    default: renderOneFrame<Ops, 6>(states, voices, in, out, peaks); break;  // the oscillator's six
    }
}

}  // namespace lanes
