#include <gtest/gtest.h>

#include "dsp/render_path.h"

// The library's own cpuid and xgetbv check against the compiler run-time's
// CPU model, which reads the same facts its own way.
TEST(RenderPath, LoadPicksAvx2ExactlyWhereTheCpuAndOsRunIt)
{
#if !defined(ZELVO_AVX2_COPY)
    EXPECT_EQ(currentRenderPath(), RenderPath::baseline);
    EXPECT_FALSE(renderPathRuns(RenderPath::avx2));
#elif defined(__APPLE__)
    GTEST_SKIP() << "this platform's run time has no CPU model to compare with";
#else
    const bool avx2 = __builtin_cpu_supports("avx2");
    EXPECT_EQ(renderPathRuns(RenderPath::avx2), avx2);
    EXPECT_EQ(currentRenderPath(), avx2 ? RenderPath::avx2 : RenderPath::baseline);
#endif
}
