#pragma once

#include <cstdint>
#include <vector>

#include "plugin_api.h"
#include "score.h"
#include "terminal_progress.h"

// A parameter write the host makes after init, before the first block.
struct ParameterWrite {
    int index = 0;
    float value = 0.0f;
};

struct RenderSettings {
    int sampleRate = 48000;
    int blockSize = 512;
    // Frames of the DSP buffer the render's first frame falls in that come
    // before it (0 to blockSize - 1): a player started mid-buffer.
    int gridPhase = 0;
    int channels = 2;
    int voices = 4;
    int64_t frames = 0;
    // Made in this order.
    std::vector<ParameterWrite> parameterWrites;
};

// Fills each host input block before it is processed.
class InputSource {
public:
    virtual ~InputSource() = default;
    // `frames` interleaved frames of `channels` channels, starting at frame
    // `position` of the render.
    virtual void fill(float* block, int frames, int channels, int64_t position) = 0;
};

// The same value on every channel of every frame.
class ConstantInput : public InputSource {
public:
    explicit ConstantInput(float value) : value(value) {}
    void fill(float* block, int frames, int channels, int64_t position) override;

private:
    float value;
};

// Takes each processed block.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(const float* block, int frames) = 0;
};

struct RenderStats {
    int64_t frames = 0;
    int channels = 0;
    float peak = 0.0f;
    double rms = 0.0;
    // Key-ons sent to the plug-in.
    int notesPlayed = 0;
};

// The frame at which an event is sent, at the given sample rate.
int64_t eventFrame(const ScoreEvent& event, int sampleRate);

// Runs a fresh context over settings.frames frames as Unity's audio callback
// would: its DSP buffers of settings.blockSize frames lie on a fixed grid
// (shifted by settings.gridPhase), and each buffer is cut where a score event
// falls, so every event is sent exactly at its frame and the blocks after it
// still end where the buffers end. Events at or past the end are not sent. Throws std::runtime_error
// when the plug-in lacks an entry point or refuses to create a context.
RenderStats renderPlugin(const ZelvoPluginApi& api, const RenderSettings& settings, const Score& score,
                         InputSource& input, OutputSink& output, TerminalProgress& progress);
