#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dsp/render_path.h"

// Test main for the bit-exact suites. --zelvo-render-path=baseline|avx2 makes
// every test of the run use that copy of the hot loops, so a fault in a copy
// this machine would not pick still fails here; without it the copy this CPU
// picks runs. A copy that cannot run here skips every test, saying why.

namespace {

// Skips each test as it starts, before its fixture runs, so every test is
// reported skipped with the reason (a skip in a global environment would
// report them passed).
class PathCannotRun : public testing::EmptyTestEventListener {
public:
    explicit PathCannotRun(std::string why) : why(std::move(why)) {}
    void OnTestStart(const testing::TestInfo&) override { GTEST_SKIP() << why; }

private:
    std::string why;
};

const char* whyAvx2CannotRun()
{
#ifdef ZELVO_AVX2_COPY
    return "this CPU, or its operating system, does not run AVX2";
#else
    return "this build carries no AVX2 copy (not x86-64, or built with ZELVO_DISPATCH=OFF)";
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char* const flag = "--zelvo-render-path=";
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
        const std::string name = argv[i] + std::strlen(flag);
        RenderPath path;
        if (name == "baseline") {
            path = RenderPath::baseline;
        } else if (name == "avx2") {
            path = RenderPath::avx2;
        } else {
            std::fprintf(stderr, "unknown render path %s (baseline or avx2)\n", name.c_str());
            return 2;
        }
        // Still one thread: nothing renders before the tests start.
        if (!forceRenderPath(path)) {
            testing::UnitTest::GetInstance()->listeners().Append(new PathCannotRun(whyAvx2CannotRun()));
        }
    }
    return RUN_ALL_TESTS();
}
