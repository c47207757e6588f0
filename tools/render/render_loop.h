#pragma once

#include <cstdint>

#include "plugin_api.h"

struct RenderSettings {
    int sampleRate = 48000;
    int blockSize = 512;
    int channels = 2;
    int voices = 1;
    int64_t frames = 0;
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
};

// Runs a fresh context over settings.frames frames, block by block, as an
// audio callback would. Throws std::runtime_error when the plug-in lacks an
// entry point or refuses to create a context.
RenderStats renderPlugin(const ZelvoPluginApi& api, const RenderSettings& settings, InputSource& input,
                         OutputSink& output);
