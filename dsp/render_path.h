#pragma once

// The hot loops (the oscillator's runs of frames and the mixing of voices)
// come in copies of different register widths that give the same bits. Which
// copy runs is chosen once, when the library is loaded, from what the CPU and
// the operating system support, and read without a lock or a guard by every
// block after that. The same explicit check serves every platform, so it needs
// no loader support (no ifunc) and no compiler run-time CPU model.
enum class RenderPath {
    // Four lanes: SSE2 on x86-64, the generic vector code on every other CPU.
    // The value before the choice is made, should anything render that early.
    baseline = 0,
    // Eight lanes, on x86-64 CPUs with AVX2 whose OS saves the AVX registers.
    avx2,
};

// Builds with ZELVO_NO_DISPATCH (CMake option ZELVO_DISPATCH=OFF) carry the
// baseline copies alone.
#if defined(__x86_64__) && !defined(ZELVO_NO_DISPATCH)
#define ZELVO_AVX2_COPY 1
#endif

// The path chosen for this process.
RenderPath currentRenderPath();

// Whether this build carries the path's copies and this CPU can run them.
bool renderPathRuns(RenderPath path);

// For the tests, which check every path on one machine: makes `path` the
// current one if it runs here, and says whether it does. Call it before any
// thread renders; it is not exported from the plug-in.
bool forceRenderPath(RenderPath path);

// The copy of a hot loop for the current path, read once per block:
// ZELVO_RENDER_COPY(baselineCopy, avx2Copy). The AVX2 copy is named only in
// builds that carry it.
#ifdef ZELVO_AVX2_COPY
#define ZELVO_RENDER_COPY(baselineCopy, avx2Copy) \
    (currentRenderPath() == RenderPath::avx2 ? (avx2Copy) : (baselineCopy))
#else
#define ZELVO_RENDER_COPY(baselineCopy, avx2Copy) (baselineCopy)
#endif
