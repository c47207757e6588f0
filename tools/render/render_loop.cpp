#include "render_loop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

void ConstantInput::fill(float* block, int frames, int channels, int64_t)
{
    std::fill(block, block + static_cast<size_t>(frames) * channels, value);
}

RenderStats renderPlugin(const ZelvoPluginApi& api, const RenderSettings& settings, InputSource& input,
                         OutputSink& output)
{
    if (!api.Zelvo_contextNew || !api.Zelvo_contextInit || !api.Zelvo_process || !api.Zelvo_delete) {
        throw std::runtime_error("the plug-in lacks an audio entry point");
    }
    ZelvoContext* context = api.Zelvo_contextNew(settings.blockSize, settings.voices);
    if (context == nullptr) throw std::runtime_error("the plug-in could not create a context");
    api.Zelvo_contextInit(context, settings.sampleRate);

    const size_t blockSamples = static_cast<size_t>(settings.blockSize) * settings.channels;
    std::vector<float> in(blockSamples);
    std::vector<float> out(blockSamples);
    RenderStats stats;
    stats.channels = settings.channels;
    double sumOfSquares = 0.0;
    try {
        while (stats.frames < settings.frames) {
            const int frames = static_cast<int>(std::min<int64_t>(settings.blockSize, settings.frames - stats.frames));
            input.fill(in.data(), frames, settings.channels, stats.frames);
            api.Zelvo_process(context, in.data(), out.data(), frames, settings.channels);
            for (size_t i = 0; i < static_cast<size_t>(frames) * settings.channels; i++) {
                stats.peak = std::max(stats.peak, std::fabs(out[i]));
                sumOfSquares += static_cast<double>(out[i]) * out[i];
            }
            output.write(out.data(), frames);
            stats.frames += frames;
        }
    } catch (...) {
        api.Zelvo_delete(context);
        throw;
    }
    api.Zelvo_delete(context);
    const double samples = static_cast<double>(stats.frames) * settings.channels;
    stats.rms = samples > 0 ? std::sqrt(sumOfSquares / samples) : 0.0;
    return stats;
}
