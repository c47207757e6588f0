#include "host/unitypolydsp.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "dsp/frame_runs.h"
#include "generated/mydsp.h"

namespace {

// Hosts never pass negative counts; should one arrive it means "none".
uint32_t countOrZero(int value)
{
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

// A stereo host block into two staging channels, four frames at a time.
void splitStereo(const float* host, uint32_t frames, float* left, float* right)
{
    uint32_t f = 0;
    for (; f + 4 <= frames; f += 4) {
        Frames4 a;
        loadFrames(a, host + 2 * static_cast<size_t>(f));
        Frames4 b;
        loadFrames(b, host + 2 * static_cast<size_t>(f) + 4);
        storeFrames(left + f, __builtin_shufflevector(a, b, 0, 2, 4, 6));
        storeFrames(right + f, __builtin_shufflevector(a, b, 1, 3, 5, 7));
    }
    for (; f < frames; f++) {
        left[f] = host[2 * static_cast<size_t>(f)];
        right[f] = host[2 * static_cast<size_t>(f) + 1];
    }
}

// Two staging channels into a stereo host block, four frames at a time.
void joinStereo(const float* left, const float* right, uint32_t frames, float* host)
{
    uint32_t f = 0;
    for (; f + 4 <= frames; f += 4) {
        Frames4 l;
        loadFrames(l, left + f);
        Frames4 r;
        loadFrames(r, right + f);
        storeFrames(host + 2 * static_cast<size_t>(f), __builtin_shufflevector(l, r, 0, 4, 1, 5));
        storeFrames(host + 2 * static_cast<size_t>(f) + 4, __builtin_shufflevector(l, r, 2, 6, 3, 7));
    }
    for (; f < frames; f++) {
        host[2 * static_cast<size_t>(f)] = left[f];
        host[2 * static_cast<size_t>(f) + 1] = right[f];
    }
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
    // Only what the host hears, or what feeds a voice's peak, is rendered:
    // the staged inputs past the host's are silence and the staged outputs
    // past the host's are never interleaved.
    const uint32_t heard = std::max(std::min(countOrZero(inChannels), inputBuffers->channelCount),
                                    std::min(countOrZero(outChannels), outputBuffers->channelCount));
    // The context builds the instrument itself; comparing the exact type
    // costs a fraction of a cast's walk of the class tree on every block.
    if (typeid(*innerDsp) == typeid(mydsp_poly)) {
        static_cast<mydsp_poly*>(innerDsp)->computeChannels(static_cast<int>(count), inputBuffers->channelBuffers,
                                                            outputBuffers->channelBuffers, static_cast<int>(heard));
    } else {
        innerDsp->compute(static_cast<int>(count), inputBuffers->channelBuffers, outputBuffers->channelBuffers);
    }
    interleave(outBuffer, std::min(countOrZero(frames), outputBuffers->frameCount), countOrZero(outChannels));
}

// Both copies run channel by channel, each staging channel in one sweep (a
// stereo host's two channels in one shared sweep). The result is the
// frame-by-frame one: the host block being read is not written during the
// sweep, and the block being written is not read.
void unitypolydsp::deinterleave(const float* inBuffer, uint32_t frames, uint32_t hostChannels)
{
    const uint32_t channels = inputBuffers->channelCount;
    const uint32_t copied = std::min(channels, hostChannels);
    float** planar = inputBuffers->channelBuffers;
    uint32_t c = 0;
    if (hostChannels == 2 && copied == 2) {
        splitStereo(inBuffer, frames, planar[0], planar[1]);
        c = 2;
    }
    for (; c < copied; c++) {
        const float* host = inBuffer + c;
        float* staged = planar[c];
        for (uint32_t f = 0; f < frames; f++) staged[f] = host[static_cast<size_t>(f) * hostChannels];
    }
    for (c = 0; c < copied; c++) inputBuffers->noteWritten(c, frames);
    for (c = copied; c < channels; c++) inputBuffers->silence(c, frames);
}

void unitypolydsp::interleave(float* outBuffer, uint32_t frames, uint32_t hostChannels)
{
    const uint32_t copied = std::min(outputBuffers->channelCount, hostChannels);
    float** planar = outputBuffers->channelBuffers;
    uint32_t c = 0;
    if (hostChannels == 2 && copied == 2) {
        joinStereo(planar[0], planar[1], frames, outBuffer);
        c = 2;
    }
    for (; c < copied; c++) {
        const float* staged = planar[c];
        float* host = outBuffer + c;
        for (uint32_t f = 0; f < frames; f++) host[static_cast<size_t>(f) * hostChannels] = staged[f];
    }
    for (c = copied; c < hostChannels; c++) {
        float* host = outBuffer + c;
        for (uint32_t f = 0; f < frames; f++) host[static_cast<size_t>(f) * hostChannels] = 0.0f;
    }
}
