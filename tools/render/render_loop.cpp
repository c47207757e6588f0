/*
 * Drives one plug-in context from creation to deletion and measures what it produces. Each pass
 * sends the events that are due, picks the next block's end, fills the input, processes it,
 * updates the statistics and hands the output on. A block ends at the nearest of the buffer grid,
 * the next event and the end of the render. The loop relies on the score being sorted by time and
 * on the settings having been range-checked.
 */
#include "render_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Checks every pointer this file calls through, so the loop can call them without testing. Entry
// points the render does not use may be absent.
void requireEntryPoints(const ZelvoPluginApi& api)
{
    if (!api.Zelvo_contextNew || !api.Zelvo_contextInit || !api.Zelvo_process || !api.Zelvo_delete ||
        !api.Zelvo_setParameterValue || !api.Zelvo_keyOn || !api.Zelvo_keyOff || !api.Zelvo_ctrlChange) {
        throw std::runtime_error("the plug-in lacks an audio, parameter or note entry point");
    }
}

void send(const ZelvoPluginApi& api, ZelvoContext* context, const ScoreEvent& event)
{
    switch (event.kind) {
    case ScoreEvent::Kind::keyOn:
        api.Zelvo_keyOn(context, event.channel, event.number, event.value);
        break;
    case ScoreEvent::Kind::keyOff:
        api.Zelvo_keyOff(context, event.channel, event.number, event.value);
        break;
    case ScoreEvent::Kind::controller:
        api.Zelvo_ctrlChange(context, event.channel, event.number, event.value);
        break;
    }
}

// Where the DSP buffer holding `frame` ends: the buffers cover frames
// k * blockSize - gridPhase up to the next such frame.
int64_t bufferEnd(int64_t frame, const RenderSettings& settings)
{
    const int64_t shifted = frame + settings.gridPhase;
    // The result is always past `frame`. With 512-frame buffers and a phase of 100, frame 0 gives
    // (0 + 1) * 512 - 100 = 412, and frame 412 gives 924: one short buffer, then full ones.
    return (shifted / settings.blockSize + 1) * settings.blockSize - settings.gridPhase;
}

}  // namespace

void ConstantInput::fill(float* block, int frames, int channels, int64_t)
{
    std::fill(block, block + static_cast<size_t>(frames) * channels, value);
}

// Rounds to the nearest frame, so 0.25 s at 48000 Hz is frame 12000; times at or before zero go to
// the first frame. The upper limit is tested before llround because a value outside int64_t has no
// defined result there.
int64_t eventFrame(const ScoreEvent& event, int sampleRate)
{
    const double frame = event.seconds * sampleRate;
    if (frame <= 0.0) return 0;
    // Beyond any render's length (or not a number): never sent.
    if (!(frame < 9.0e18)) return INT64_MAX;
    return std::llround(frame);
}

RenderStats renderPlugin(const ZelvoPluginApi& api, const RenderSettings& settings, const Score& score,
                         InputSource& input, OutputSink& output, TerminalProgress& progress)
{
    requireEntryPoints(api);
    auto deleteContext = [&api](ZelvoContext* context) { api.Zelvo_delete(context); };
    // Deletes the context on every exit, including when the input or output throws. A null context
    // is not passed to the deleter.
    std::unique_ptr<ZelvoContext, decltype(deleteContext)> owned(
        api.Zelvo_contextNew(settings.blockSize, settings.voices), deleteContext);
    ZelvoContext* context = owned.get();
    if (context == nullptr) throw std::runtime_error("the plug-in could not create a context");
    api.Zelvo_contextInit(context, settings.sampleRate);
    for (const ParameterWrite& write : settings.parameterWrites) {
        api.Zelvo_setParameterValue(context, write.index, write.value);
    }

    // One full buffer is the most a pass can need, so both vectors are sized once and shorter
    // blocks use their front part.
    const size_t blockSamples = static_cast<size_t>(settings.blockSize) * settings.channels;
    std::vector<float> in(blockSamples);
    std::vector<float> out(blockSamples);
    RenderStats stats;
    stats.channels = settings.channels;
    double sumOfSquares = 0.0;
    size_t nextEvent = 0;
    const std::vector<ScoreEvent>& events = score.events;
    while (stats.frames < settings.frames) {
        // At or before, not equal: all events of one frame go out together ahead of the block that
        // starts there.
        if (nextEvent < events.size() && eventFrame(events[nextEvent], settings.sampleRate) <= stats.frames) {
            // The plug-in may print a line per note; keep it off the progress line.
            progress.clear();
            for (; nextEvent < events.size() && eventFrame(events[nextEvent], settings.sampleRate) <= stats.frames;
                 nextEvent++) {
                send(api, context, events[nextEvent]);
                if (events[nextEvent].kind == ScoreEvent::Kind::keyOn) stats.notesPlayed++;
            }
        }
        int64_t blockEnd = std::min(bufferEnd(stats.frames, settings), settings.frames);
        if (nextEvent < events.size()) {
            // Due events are already sent, so the next one lies ahead and the block has at least
            // one frame. An event at frame 12000 cuts the buffer 11776..12288 into blocks of 224
            // and 288 frames.
            blockEnd = std::min(blockEnd, eventFrame(events[nextEvent], settings.sampleRate));
        }
        const int frames = static_cast<int>(blockEnd - stats.frames);
        input.fill(in.data(), frames, settings.channels, stats.frames);
        api.Zelvo_process(context, in.data(), out.data(), frames, settings.channels);
        for (size_t i = 0; i < static_cast<size_t>(frames) * settings.channels; i++) {
            stats.peak = std::max(stats.peak, std::fabs(out[i]));
            // Summed in double, since a long render adds up millions of small squares that a float
            // total would start to lose.
            sumOfSquares += static_cast<double>(out[i]) * out[i];
        }
        output.write(out.data(), frames);
        stats.frames += frames;
        progress.update(stats.frames, settings.frames);
    }
    progress.clear();
    const double samples = static_cast<double>(stats.frames) * settings.channels;
    // A render of zero frames never enters the loop and would otherwise divide zero by zero.
    stats.rms = samples > 0 ? std::sqrt(sumOfSquares / samples) : 0.0;
    return stats;
}
