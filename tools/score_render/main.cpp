// score_render <plug-in library> <output file>
//
// Plays the default score through the plug-in, six channels of constant
// input at 48 kHz, and writes the interleaved float32 samples as they come
// out (little-endian, no header). The platforms' renders are compared
// sample by sample.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "default_score.h"
#include "plugin_loader.h"
#include "render_loop.h"
#include "terminal_progress.h"

namespace {

// After the closing all-notes-off, long enough for every voice to fall silent.
constexpr double kTailSeconds = 1.0;

class RawFile : public OutputSink {
public:
    RawFile(const std::string& path, int channels) : file(std::fopen(path.c_str(), "wb")), channels(channels)
    {
        if (file == nullptr) throw std::runtime_error("cannot write " + path);
    }
    ~RawFile() override
    {
        if (file != nullptr) std::fclose(file);
    }
    void write(const float* block, int frames) override
    {
        static_assert(sizeof(float) == 4, "float32 samples");
        const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        if (std::fwrite(block, sizeof(float), count, file) != count) throw std::runtime_error("write failed");
    }
    void close()
    {
        const bool failed = std::fclose(file) != 0;
        file = nullptr;
        if (failed) throw std::runtime_error("write failed");
    }

private:
    std::FILE* file;
    int channels;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: score_render <plug-in library> <output file>\n");
        return 2;
    }
    try {
        PluginLoader plugin(argv[1]);
        const Score score = defaultScore();
        RenderSettings settings;
        settings.channels = 6;
        settings.frames = static_cast<int64_t>((score.lengthSeconds + kTailSeconds) * settings.sampleRate);
        ConstantInput input(1.0f);
        RawFile output(argv[2], settings.channels);
        TerminalProgress quiet(stderr);
        const RenderStats stats = renderPlugin(plugin.api(), settings, score, input, output, quiet);
        output.close();
        std::printf("%s: %lld frames of %d channels, peak %.6f\n", argv[2], static_cast<long long>(stats.frames),
                    stats.channels, stats.peak);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "score_render: %s\n", error.what());
        return 1;
    }
    return 0;
}
