// render: plays a score through the plug-in's C interface and writes a WAV file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "default_score.h"
#include "midi_score.h"
#include "plugin_loader.h"
#include "render_loop.h"
#include "render_options.h"
#include "sound_file_input.h"
#include "terminal_progress.h"
#include "wav_writer.h"

namespace {

// Released voices keep sounding on a steady input; let the last notes ring.
constexpr double kTailSeconds = 1.0;

// Voices add up: each one's level leaves the sum of all of them at or below
// half of full scale.
constexpr double kMixPeak = 0.5;

// Builds the writes in the order renderPlugin makes them: the computed volume first, then the
// user's. A --set on the same parameter therefore lands later and replaces the default.
std::vector<ParameterWrite> parameterWrites(const RenderOptions& options)
{
    std::vector<ParameterWrite> writes;
    // A negative index means there is no volume parameter to write, and the headroom is left out.
    const int index = Zelvo_parameterIndex(options.voices, ZELVO_PARAMETER_VOLUME);
    if (index >= 0) {
        ParameterWrite headroom;
        headroom.index = index;
        // Decibels for an equal share of the peak: 4 voices give 20 * log10(0.5 / 4), about -18.06
        // dB, and 1 voice gives about -6.02 dB.
        headroom.value = static_cast<float>(20.0 * std::log10(kMixPeak / options.voices));
        writes.push_back(headroom);
    }
    writes.insert(writes.end(), options.parameterWrites.begin(), options.parameterWrites.end());
    return writes;
}

}  // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    // Fills the outer options by reference, so they are still there once the parse has been run by
    // exitBeforeWork. The result tells it whether help was asked for.
    const auto parse = [&] {
        options = parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), ZELVO_DEFAULT_PLUGIN);
        return options.showHelp;
    };
    if (const std::optional<int> status = exitBeforeWork("render", renderUsage(), parse)) return *status;

    try {
        const std::string scoreName = options.midiPath.empty() ? "default score" : options.midiPath;
        const Score score = options.midiPath.empty() ? defaultScore() : loadMidiScore(options.midiPath);

        RenderSettings settings;
        settings.sampleRate = options.sampleRate;
        settings.blockSize = options.blockSize;
        settings.gridPhase = options.gridPhase;
        settings.channels = options.channels;
        settings.voices = options.voices;
        settings.parameterWrites = parameterWrites(options);

        std::unique_ptr<InputSource> input;
        int64_t defaultFrames = 0;
        if (options.inputPath.empty()) {
            input = std::make_unique<ConstantInput>(1.0f);
            // The built-in phrase lasts 5 s, so with the tail at 48000 Hz this is 6 * 48000 =
            // 288000 frames.
            defaultFrames = std::llround((score.lengthSeconds + kTailSeconds) * settings.sampleRate);
        } else {
            auto file = std::make_unique<SoundFileInput>(options.inputPath);
            // Played at its own rate rather than resampled, so its samples
            // reach the plug-in unchanged.
            if (file->sampleRate() != settings.sampleRate) {
                std::cerr << "render: " << options.inputPath << " is at " << file->sampleRate()
                          << " Hz; rendering at " << file->sampleRate() << " Hz instead of " << settings.sampleRate
                          << " Hz\n";
                settings.sampleRate = file->sampleRate();
            }
            // Must be read before the move below, which leaves `file` null.
            defaultFrames = file->frameCount();
            input = std::move(file);
        }
        // Computed only after the input file has had its say on the sample rate: --seconds 2 with
        // a 44100 Hz file gives 88200 frames, whatever --rate said.
        settings.frames = options.seconds ? std::llround(*options.seconds * settings.sampleRate) : defaultFrames;

        // Declared before the render so that it outlives the context, which renderPlugin creates
        // and deletes while the library is still open.
        PluginLoader plugin(options.pluginPath);
        WavWriter output(options.outputPath, settings.sampleRate, settings.channels, options.pcm16);
        TerminalProgress progress(stderr);
        const RenderStats stats = renderPlugin(plugin.api(), settings, score, *input, output, progress);
        // Finished before the summary is printed, so an exception here ends in the error path and
        // not after a success line.
        output.finish();
        std::printf("%s: %lld frames, %d channels, %d Hz, peak %.6f, rms %.6f\n", options.outputPath.c_str(),
                    static_cast<long long>(stats.frames), stats.channels, settings.sampleRate, stats.peak,
                    stats.rms);
        std::printf("%s: %d notes played\n", scoreName.c_str(), stats.notesPlayed);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "render: " << error.what() << "\n";
        return 1;
    }
}
