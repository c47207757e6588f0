// How long a host waits from opening the plug-in to hearing its first block:
// dlopen, the entry point lookup, a 64-voice context, its initialisation at
// 48 kHz and one 512-frame stereo block. A library that was already loaded
// would hide the loader's work, so every run is a fresh process; the figure
// is the median of the runs (the library file is in the page cache after the
// first).
//
//   zelvo_startup_time [--runs N] [plug-in path]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin_loader.h"

extern char** environ;

namespace {

constexpr int kVoices = 64;
constexpr int kBlock = 512;
constexpr int kChannels = 2;
constexpr int kSampleRate = 48000;

// One measurement in this process: nanoseconds from before dlopen to the
// return of the first Zelvo_process.
long long timeFirstBlock(const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    PluginLoader loader(path);
    const ZelvoPluginApi& api = loader.api();
    ZelvoContext* context = api.Zelvo_contextNew(kBlock, kVoices);
    if (context == nullptr) throw std::runtime_error("Zelvo_contextNew returned null");
    api.Zelvo_contextInit(context, kSampleRate);
    std::vector<float> in(kBlock * kChannels, 0.25f);
    std::vector<float> out(kBlock * kChannels);
    api.Zelvo_process(context, in.data(), out.data(), kBlock, kChannels);
    const auto end = std::chrono::steady_clock::now();
    api.Zelvo_delete(context);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

// Runs this program again with --once and reads the figure it prints.
long long timeInFreshProcess(const std::string& self, const std::string& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string once = "--once";
    std::string library = path;
    std::string program = self;
    char* argv[] = {program.data(), once.data(), library.data(), nullptr};
    pid_t child;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char chunk[256];
    ssize_t n;
    while (spawned == 0 && (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0) output.append(chunk, n);
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("a measuring run failed");
    }
    return std::atoll(output.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 15;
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
            std::printf("%lld\n", timeFirstBlock(path));
            return 0;
        }
        std::vector<long long> times;
        for (int i = 0; i < runs; i++) times.push_back(timeInFreshProcess("/proc/self/exe", path));
        std::printf("%s\nruns (us):", path.c_str());
        for (long long t : times) std::printf(" %lld", t / 1000);
        std::sort(times.begin(), times.end());
        std::printf("\nmedian: %.1f us over %d runs\n", times[times.size() / 2] / 1000.0, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelvo_startup_time: %s\n", e.what());
        return 1;
    }
    return 0;
}
