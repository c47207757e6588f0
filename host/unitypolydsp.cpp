#include "host/unitypolydsp.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "generated/mydsp.h"

namespace {

// Hosts never pass negative counts; should one arrive it means "none".
uint32_t countOrZero(int value)
{
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

}  // namespace

unitypolydsp::unitypolydsp(int blockSize, int voices)
    : decorator_dsp(nullptr), inputBuffers(nullptr), outputBuffers(nullptr)
{
    innerDsp = new mydsp_poly(new mydsp(), voices, true, true);
    innerDsp->buildUserInterface(&parameterTable);
    if (blockSize < 1) {
        return;
    }
    // The base destructor releases the processor if a buffer cannot be made;
    // the input buffers must not leak either.
    std::unique_ptr<AudioChannels> inputs(
        new AudioChannels(static_cast<uint32_t>(blockSize), countOrZero(innerDsp->getNumInputs())));
    outputBuffers = new AudioChannels(static_cast<uint32_t>(blockSize), countOrZero(innerDsp->getNumOutputs()));
    inputBuffers = inputs.release();
}

unitypolydsp::~unitypolydsp()
{
    delete inputBuffers;
    delete outputBuffers;
}

void unitypolydsp::unityProcess(float* inBuffer, float* outBuffer, int frames, int inChannels, int outChannels)
{
    if (inputBuffers == nullptr || outputBuffers == nullptr || inBuffer == nullptr || outBuffer == nullptr) {
        return;
    }
    const uint32_t count = std::min(countOrZero(frames), inputBuffers->frameCount);
    deinterleave(inBuffer, count, countOrZero(inChannels));
    innerDsp->compute(static_cast<int>(count), inputBuffers->channelBuffers, outputBuffers->channelBuffers);
    interleave(outBuffer, std::min(countOrZero(frames), outputBuffers->frameCount), countOrZero(outChannels));
}

void unitypolydsp::deinterleave(const float* inBuffer, uint32_t frames, uint32_t hostChannels)
{
    const uint32_t channels = inputBuffers->channelCount;
    const uint32_t copied = std::min(channels, hostChannels);
    float** planar = inputBuffers->channelBuffers;
    for (uint32_t f = 0; f < frames; f++) {
        const float* frame = inBuffer + static_cast<size_t>(f) * hostChannels;
        for (uint32_t c = 0; c < copied; c++) {
            planar[c][f] = frame[c];
        }
        for (uint32_t c = copied; c < channels; c++) {
            planar[c][f] = 0.0f;
        }
    }
}

void unitypolydsp::interleave(float* outBuffer, uint32_t frames, uint32_t hostChannels)
{
    const uint32_t copied = std::min(outputBuffers->channelCount, hostChannels);
    float** planar = outputBuffers->channelBuffers;
    for (uint32_t f = 0; f < frames; f++) {
        float* frame = outBuffer + static_cast<size_t>(f) * hostChannels;
        for (uint32_t c = 0; c < copied; c++) {
            frame[c] = planar[c][f];
        }
        for (uint32_t c = copied; c < hostChannels; c++) {
            frame[c] = 0.0f;
        }
    }
}
