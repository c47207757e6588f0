#include "dsp/render_path.h"

#ifdef ZELVO_AVX2_COPY
#include <cpuid.h>
#endif

namespace {

#ifdef ZELVO_AVX2_COPY
// AVX2 needs the instructions (cpuid leaf 7) and an OS that saves the SSE and
// AVX register state on every switch (XCR0 bits 1 and 2, read with xgetbv
// once cpuid says the OS enabled it).
bool cpuRunsAvx2()
{
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (!__get_cpuid_count(1, 0, &a, &b, &c, &d)) return false;
    const unsigned osxsave = 1u << 27;
    const unsigned avx = 1u << 28;
    if ((c & osxsave) == 0 || (c & avx) == 0) return false;
    unsigned xcr0Low = 0;
    unsigned xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    const unsigned sseAndAvxState = 0x6;
    if ((xcr0Low & sseAndAvxState) != sseAndAvxState) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    const unsigned avx2 = 1u << 5;
    return (b & avx2) != 0;
}
#endif

RenderPath pathForThisCpu()
{
#ifdef ZELVO_AVX2_COPY
    if (cpuRunsAvx2()) return RenderPath::avx2;
#endif
    return RenderPath::baseline;
}

// Written at load, before any context exists, and otherwise only by the tests
// before they render: the audio path reads it unguarded.
RenderPath chosenPath = pathForThisCpu();

}  // namespace

RenderPath currentRenderPath()
{
    return chosenPath;
}

bool renderPathRuns(RenderPath path)
{
    if (path == RenderPath::baseline) return true;
#ifdef ZELVO_AVX2_COPY
    return path == RenderPath::avx2 && cpuRunsAvx2();
#else
    return false;
#endif
}

bool forceRenderPath(RenderPath path)
{
    if (!renderPathRuns(path)) return false;
    chosenPath = path;
    return true;
}
