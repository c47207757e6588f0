#pragma once

#include "dsp/decorator_dsp.h"
#include "host/audio_channels.h"
#include "params/api_ui.h"
#include "poly/mydsp_poly.h"

// The context behind the C entry points: the polyphonic instrument, the table
// of its parameters by index, and the planar staging buffers between the
// host's interleaved blocks and the instrument's channels.
class unitypolydsp : public decorator_dsp {
public:
    // A blockSize below 1 gives a context without staging buffers, which
    // processes nothing.
    unitypolydsp(int blockSize, int voices);
    ~unitypolydsp() override;

    // Runs the first min(frames, blockSize) interleaved host frames through the
    // instrument. Missing instrument inputs get silence, surplus host inputs
    // are ignored, surplus host outputs get silence; host frames past the block
    // are neither read nor written.
    void unityProcess(float* inBuffer, float* outBuffer, int frames, int inChannels, int outChannels);

    // The instrument the context built; note events go straight to it.
    mydsp_poly* instrument() { return static_cast<mydsp_poly*>(innerDsp); }

    APIUI parameterTable;
    AudioChannels* inputBuffers;
    AudioChannels* outputBuffers;

private:
    void deinterleave(const float* inBuffer, uint32_t frames, uint32_t hostChannels);
    void interleave(float* outBuffer, uint32_t frames, uint32_t hostChannels);
};
