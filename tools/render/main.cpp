// render: plays the plug-in through its C interface and writes a WAV file.
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin_loader.h"
#include "render_loop.h"
#include "render_options.h"
#include "wav_writer.h"

int main(int argc, char** argv)
{
    RenderOptions options;
    try {
        options = parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), ZELVO_DEFAULT_PLUGIN);
    } catch (const std::invalid_argument& error) {
        std::cerr << "render: " << error.what() << "\n" << renderUsage();
        return 2;
    }
    if (options.showHelp) {
        std::cout << renderUsage();
        return 0;
    }

    try {
        PluginLoader plugin(options.pluginPath);
        RenderSettings settings;
        settings.sampleRate = options.sampleRate;
        settings.blockSize = options.blockSize;
        settings.channels = options.channels;
        settings.voices = options.voices;
        settings.frames = std::llround(options.seconds * options.sampleRate);

        ConstantInput input(1.0f);
        WavWriter output(options.outputPath, settings.sampleRate, settings.channels, options.pcm16);
        const RenderStats stats = renderPlugin(plugin.api(), settings, input, output);
        output.finish();
        std::printf("%s: %lld frames, %d channels, %d Hz, peak %.6f, rms %.6f\n", options.outputPath.c_str(),
                    static_cast<long long>(stats.frames), stats.channels, settings.sampleRate, stats.peak,
                    stats.rms);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "render: " << error.what() << "\n";
        return 1;
    }
}
