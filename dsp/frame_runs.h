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

// The loops over these runs are written once, as templates on the run type.
// Each copy of a hot loop is a plain function that instantiates them with four
// or eight lanes; forced inlining compiles them for that copy's instruction
// set, and dsp/render_path.h picks the copy that runs.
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
