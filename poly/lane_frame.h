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

// The voices are taken a batch of groups at a time: first every group's
// products, which depend on nothing but the group's own state, then the
// sums, one chain of additions per channel, so the groups' lookups overlap
// instead of waiting on the sums.
template <typename Ops, int channels>
ZELVO_INLINE void renderOneFrame(LaneStates& states, int voices, float* const* in, float* const* out, float* peaks)
{
    using V = typename Ops::V;
    using B = typename Ops::B;
    constexpr int L = Ops::kLanes;
    constexpr int kBatch = 64;
    constexpr int kChannels = channels > 0 ? channels : 1;
    V x[kChannels];
    // +0 + p is what the first voice writes into an output that holds nothing.
    float mixed[kChannels] = {};
#pragma GCC unroll 6
    for (int c = 0; c < channels; c++) x[c] = V{} + in[c][0];
    for (int batch = 0; batch < voices; batch += kBatch) {
        const int end = std::min(voices, batch + kBatch);
        float products[kChannels][kBatch];
        for (int base = batch; base < end; base += L) {
            const int used = std::min(L, end - base);
            oscillator::Chain<V> group;
            states.load<Ops>(group, base, used);
            oscillator::step<Ops, false, false>(group);
            const V s = oscillator::sine<Ops>(mydsp::sineTable, group.phase);
            // Each lane's peak over the channels; a NaN never wins.
            V peak = {};
#pragma GCC unroll 6
            for (int c = 0; c < channels; c++) {
                const V p = oscillator::channelProduct(c, group.gain, x[c], s);
                storeFrames(products[c] + (base - batch), p);
                const V magnitude = oscillator::bitsAnd(p, B{} + 0x7fffffff);
                peak = magnitude > peak ? magnitude : peak;
            }
            storeFrames(peaks + base, peak);
            states.store(group, base, used);
        }
        for (int v = 0; v < end - batch; v++) {
#pragma GCC unroll 6
            for (int c = 0; c < channels; c++) mixed[c] = mixed[c] + products[c][v];
        }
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
