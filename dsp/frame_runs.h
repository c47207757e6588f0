#pragma once

#include <cstdint>
#include <cstring>

// Runs of consecutive frames of one channel, one register each, for the
// render loops. Every lane gets the very single-precision operation the
// frame-by-frame code applies, so results keep every bit.
typedef float Frames4 __attribute__((vector_size(16)));
typedef float Frames8 __attribute__((vector_size(32)));
typedef int32_t Bits4 __attribute__((vector_size(16)));
typedef int32_t Bits8 __attribute__((vector_size(32)));

// Hot loops get an AVX2 copy that the loader picks on CPUs that have it;
// every other x86-64 CPU runs the SSE2 copy, with the same bits. Building with
// ZELVO_NO_DISPATCH keeps the SSE2 copy alone, so the tests can check it on
// any machine.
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
