// How long a host waits from opening the plug-in to hearing its first block:
// dlopen, the entry point lookup, a 64-voice context, its initialisation at
// 48 kHz and one 512-frame stereo block. A library that was already loaded
// would hide the loader's work, so every run is a fresh process; each phase
// and the total are the medians of the runs (the library file is in the page
// cache after the first).
//
//   zelvo_startup_time [--runs N] [plug-in path]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin_loader.h"
#include "support/program_output.h"

namespace {

constexpr int kVoices = 64;
constexpr int kBlock = 512;
constexpr int kChannels = 2;
constexpr int kSampleRate = 48000;

// The phases of one start, in nanoseconds, each from the end of the one
// before: dlopen with the entry point lookup, Zelvo_contextNew,
// Zelvo_contextInit and the first Zelvo_process.
constexpr int kPhases = 4;
const char* const kPhaseNames[kPhases] = {"dlopen", "contextNew", "contextInit", "first process"};
using Phases = std::array<long long, kPhases>;

// One measurement in this process.
Phases timeFirstBlock(const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point marks[kPhases + 1];
    marks[0] = Clock::now();
    PluginLoader loader(path);
    const ZelvoPluginApi& api = loader.api();
    marks[1] = Clock::now();
    ZelvoContext* context = api.Zelvo_contextNew(kBlock, kVoices);
    if (context == nullptr) throw std::runtime_error("Zelvo_contextNew returned null");
    marks[2] = Clock::now();
    api.Zelvo_contextInit(context, kSampleRate);
    marks[3] = Clock::now();
    std::vector<float> in(kBlock * kChannels, 0.25f);
    std::vector<float> out(kBlock * kChannels);
    api.Zelvo_process(context, in.data(), out.data(), kBlock, kChannels);
    marks[4] = Clock::now();
    api.Zelvo_delete(context);
    Phases phases;
    for (int i = 0; i < kPhases; i++) {
        phases[i] = std::chrono::duration_cast<std::chrono::nanoseconds>(marks[i + 1] - marks[i]).count();
    }
    return phases;
}

// Runs this program again with --once and reads the phases it prints.
Phases timeInFreshProcess(const std::string& path)
{
    std::string output = programOutput({"/proc/self/exe", "--once", path});
    Phases phases;
    char* text = output.data();
    for (long long& phase : phases) phase = std::strtoll(text, &text, 10);
    return phases;
}

long long median(std::vector<long long> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 21;
    bool once = false;
    std::string path = ZELVO_PLUGIN_PATH;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--once") == 0) {
            once = true;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            path = argv[i];
        }
    }
    try {
        if (once) {
            const Phases phases = timeFirstBlock(path);
            for (long long phase : phases) std::printf("%lld ", phase);
            std::printf("\n");
            return 0;
        }
        std::vector<long long> totals;
        std::vector<long long> byPhase[kPhases];
        for (int i = 0; i < runs; i++) {
            const Phases phases = timeInFreshProcess(path);
            long long total = 0;
            for (int p = 0; p < kPhases; p++) {
                byPhase[p].push_back(phases[p]);
                total += phases[p];
            }
            totals.push_back(total);
        }
        std::printf("%s, %d runs, medians:\n", path.c_str(), runs);
        for (int p = 0; p < kPhases; p++) std::printf("  %-14s %9.1f us\n", kPhaseNames[p], median(byPhase[p]) / 1000.0);
        std::printf("  %-14s %9.1f us\n", "total", median(totals) / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvo_startup_time: %s\n", e.what());
        return 1;
    }
    return 0;
}
