#pragma once

// The oscillator's per-frame arithmetic, written once for one voice and for
// several voices side by side: a voice renders with one lane (OneLane), the
// instrument's lanes with four or eight, one voice per lane. Every lane applies
// the same single-precision steps in the same order, so a voice's samples keep
// every bit whichever way it is rendered. Changing the oscillator means
// changing these steps (and the tests' independent reference), nothing else.
//
// The lane width comes from an Ops type:
//   V, B          the float and int32 types of kLanes lanes;
//   floor(t)      floorf of each lane;
//   all(mask)     whether every lane of a comparison holds;
//   keep(x, mask) x where the mask holds, +0 elsewhere;
//   truncate(x), toFloat(k)  the float-int32 conversions of each lane;
//   table(sines, k, left, right)  sines[k] and sines[k + 1] of each lane;
//   sameBits(a, b)  whether a and b hold the same bits in every lane.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/frame_runs.h"

namespace oscillator {

// The smoothers are checked for rest once per this many frames.
constexpr int kChunkFrames = 64;

// The serial part of the oscillator: both smoothers, the phase and what
// drives them, kept in registers for a block.
template <typename V>
struct Chain {
    V gain;
    V freq;
    V phase;
    V gainTarget;
    V freqTarget;
    V period;
};

// t wrapped within the first two cycles, (0, 2) or a sum staysInCycle()
// vouches for: floorf(t) is +0 or 1 there, and t - 1 is exact.
template <typename Ops>
ZELVO_INLINE typename Ops::V wrapInCycle(const typename Ops::V& t)
{
    return t >= 1.0f ? t - 1.0f : t;
}

// t - floorf(t), the phase wrapped into [0, 1). A phase that cannot be
// wrapped (non-finite, or exactly 1 after wrapping a tiny negative value)
// restarts the cycle at +0, so the lookup stays inside the table.
// One voice's recurrence is its whole cost: inside one cycle t comes out as
// it went in, and only the rare frame that wraps takes the rounding, which
// keeps the recurrence from frame to frame short. Lanes have other work to
// hide a longer recurrence, but a branch that some lane's wrap sends the
// other way every few frames would cost them more: a frequency below the
// sample rate never leaves the first two cycles, so in lanes every frame
// takes the same branch-free steps, wrapping or not.
template <typename Ops>
ZELVO_INLINE typename Ops::V wrap(const typename Ops::V& t)
{
    using V = typename Ops::V;
    if constexpr (Ops::kLanes == 1) {
        if (__builtin_expect(Ops::all((t > 0.0f) & (t < 1.0f)), 1)) return t;
    } else {
        if (__builtin_expect(Ops::all((t > 0.0f) & (t < 2.0f)), 1)) return wrapInCycle<Ops>(t);
    }
    const V phase = t - Ops::floor(t);
    return Ops::keep(phase, (phase >= 0.0f) & (phase < 1.0f));
}

// The sine at a phase in [0, 1), interpolated between two table entries.
// x is never negative, so truncation is floorf(x).
template <typename Ops>
ZELVO_INLINE typename Ops::V sine(const float* sines, const typename Ops::V& phase)
{
    using V = typename Ops::V;
    const V x = phase * 65536.0f;
    const typename Ops::B k = Ops::truncate(x);
    const V fraction = x - Ops::toFloat(k);
    V left;
    V right;
    Ops::table(sines, k, left, right);
    return left + fraction * (right - left);
}

// Whether, with the frequency at rest, every later phase is known to stay in
// the cycle: each lane's step freq * period is in [0, 1) and its phase in
// [+0, 1) (no -0, no NaN). Each sum is then in [+0, 2) (below 2 even after
// rounding), where wrap() gives t or t - 1, as wrapInCycle() does without
// checking, and the phase it gives is in [+0, 1) again.
template <typename Ops>
ZELVO_INLINE bool staysInCycle(const Chain<typename Ops::V>& chain)
{
    using B = typename Ops::B;
    const typename Ops::V increment = chain.freq * chain.period;
    return Ops::all((increment >= 0.0f) & (increment < 1.0f) & (reinterpret_cast<B>(chain.phase) >= 0) &
                    (chain.phase < 1.0f));
}

// One frame. A smoother at rest keeps its value, which is exactly what
// stepping it would give; `inCycle` (the frequency at rest and staysInCycle())
// skips the wrap's check.
template <typename Ops, bool gainAtRest, bool freqAtRest, bool inCycle = false>
ZELVO_INLINE void step(Chain<typename Ops::V>& chain)
{
    static_assert(freqAtRest || !inCycle, "only a frequency at rest keeps its step");
    if (!gainAtRest) chain.gain = chain.gain * 0.999f + chain.gainTarget;
    if (!freqAtRest) chain.freq = chain.freq * 0.999f + chain.freqTarget;
    const typename Ops::V t = chain.freq * chain.period + chain.phase;
    chain.phase = inCycle ? wrapInCycle<Ops>(t) : wrap<Ops>(t);
}

// A smoother's step is a fixed function of the value's bits: once it gives
// the same bits back in every lane, every later step does too, so a held
// control costs no recurrence at all.
template <typename Ops>
ZELVO_INLINE bool atRest(const typename Ops::V& value, const typename Ops::V& target)
{
    return Ops::sameBits(value * 0.999f + target, value);
}

// Each channel's product of gain, input and sine, in its own operand order.
enum class Product { gainFirst, inputFirst, sineFirst };

// The one place that says which channel multiplies in which order: channels
// 0-1 gain first, 2-4 input first, 5 sine first.
constexpr Product productOrder(int channel)
{
    return channel < 2 ? Product::gainFirst : channel < 5 ? Product::inputFirst : Product::sineFirst;
}

template <Product order, typename T>
ZELVO_INLINE T product(const T& g, const T& x, const T& s)
{
    if (order == Product::gainFirst) return (g * x) * s;
    if (order == Product::inputFirst) return (x * s) * g;
    return (s * x) * g;
}

// Channel c's product. In a loop unrolled over the channels the order is a
// constant, and the choice costs nothing.
template <typename T>
ZELVO_INLINE T channelProduct(int channel, const T& g, const T& x, const T& s)
{
    switch (productOrder(channel)) {
    case Product::gainFirst: return product<Product::gainFirst>(g, x, s);
    case Product::inputFirst: return product<Product::inputFirst>(g, x, s);
    default: return product<Product::sineFirst>(g, x, s);
    }
}

// What the smoothers aim at from the controls ("volume" in dB, "freq" in Hz).
inline float gainTarget(float volume)
{
    return powf(10.0f, 0.05f * volume) * 0.001f;
}

inline float freqTarget(float freq)
{
    return 0.001f * freq;
}

// One voice: lane width 1, in plain scalar code.
struct OneLane {
    typedef float V;
    typedef int32_t B;
    static constexpr int kLanes = 1;

    static ZELVO_INLINE float floor(float t) { return floorf(t); }
    static ZELVO_INLINE bool all(bool holds) { return holds; }
    static ZELVO_INLINE float keep(float x, bool holds) { return holds ? x : 0.0f; }
    static ZELVO_INLINE int32_t truncate(float x) { return static_cast<int32_t>(x); }
    static ZELVO_INLINE float toFloat(int32_t k) { return static_cast<float>(k); }
    static ZELVO_INLINE void table(const float* sines, int32_t k, float& left, float& right)
    {
        left = sines[k];
        right = sines[k + 1];
    }
    static ZELVO_INLINE bool sameBits(float a, float b)
    {
        uint32_t x;
        uint32_t y;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        return x == y;
    }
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

// The steps every vector width does alike; a width (Self) adds all() and
// table().
template <typename Vector, typename Bits, typename Self>
struct VectorLanes {
    typedef Vector V;
    typedef Bits B;
    static constexpr int kLanes = sizeof(B) / sizeof(int32_t);

    static ZELVO_INLINE V floor(const V& t) { return floorBySteps<V, B>(t); }
    static ZELVO_INLINE V keep(const V& x, const B& mask) { return bitsAnd(x, mask); }
    static ZELVO_INLINE B truncate(const V& x) { return __builtin_convertvector(x, B); }
    static ZELVO_INLINE V toFloat(const B& k) { return __builtin_convertvector(k, V); }
    static ZELVO_INLINE bool sameBits(const V& a, const V& b)
    {
        return Self::all(reinterpret_cast<B>(a) == reinterpret_cast<B>(b));
    }
};

typedef float TablePair __attribute__((vector_size(8)));

// Each lane's two neighbouring table entries, sines[k] and [k + 1], in one
// load.
template <int lanes, typename B>
ZELVO_INLINE void loadTablePairs(const float* sines, const B& k, TablePair (&pairs)[lanes])
{
#pragma GCC unroll 8
    for (int lane = 0; lane < lanes; lane++) {
        std::memcpy(&pairs[lane], sines + static_cast<uint32_t>(k[lane]), sizeof pairs[lane]);
    }
}

// Four lanes in plain vector code: the x86-64 baseline (SSE2) and arm64.
struct Lanes4 : VectorLanes<Frames4, Bits4, Lanes4> {
    static ZELVO_INLINE bool all(const B& mask)
    {
#ifdef __SSE2__
        return __builtin_ia32_movmskps(reinterpret_cast<V>(mask)) == 0xf;
#else
        return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
    }

    static ZELVO_INLINE void table(const float* sines, const B& k, V& left, V& right)
    {
        TablePair pairs[4];
        loadTablePairs(sines, k, pairs);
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

}  // namespace oscillator
