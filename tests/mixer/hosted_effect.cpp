/*
 * Plays the host's part for one effect at a time. The library is loaded on first use and kept for
 * the process; its single definition supplies the function pointers through which each
 * HostedEffect call passes, with the object's own state record as the first argument. The record
 * is filled before create sees it, and process updates its clock and flags before each callback.
 */
#include "hosted_effect.h"

#include <stdexcept>

const ZelvoMixerApi& mixerLibrary()
{
    static MixerLoader loader(ZELVO_MIXER_PATH);
    // Checked on each call, not just the first, so each test that asks for an incomplete library
    // fails with the name of an absent export.
    if (!loader.missing().empty()) throw std::runtime_error("the mixer library lacks " + loader.missing().front());
    return loader.api();
}

const EffectDefinition& mixerDefinition()
{
    EffectDefinition** definitions = nullptr;
    const int count = mixerLibrary().UnityGetAudioEffectDefinitions(&definitions);
    // The order matters: the list pointer is tested before its first entry is read.
    if (count != 1 || definitions == nullptr || definitions[0] == nullptr) {
        throw std::runtime_error("the mixer library does not offer exactly one effect");
    }
    return *definitions[0];
}

HostedEffect::HostedEffect(uint32_t sampleRate, uint32_t blockSize, uint32_t structSize)
{
    state.structsize = structSize;
    state.samplerate = sampleRate;
    state.dspbuffersize = blockSize;
    state.hostapiversion = kEffectApiVersion;
    created = mixerDefinition().create(&state);
}

HostedEffect::~HostedEffect()
{
    if (live()) release();
}

int HostedEffect::process(const float* in, float* out, uint32_t length, int channels, uint64_t tick, uint32_t flags)
{
    // The old tick must be saved before it is overwritten: blocks at 0 and then 128 give the
    // second call 0 as previous and 128 as current.
    state.prevdsptick = state.currdsptick;
    state.currdsptick = tick;
    state.flags = flags;
    // The mixer's input is not ours to change; the callback takes it writable.
    return mixerDefinition().process(&state, const_cast<float*>(in), out, length, channels, channels);
}

int HostedEffect::set(int index, float value)
{
    return mixerDefinition().setfloatparameter(&state, index, value);
}

int HostedEffect::get(int index, float* value, char* text)
{
    return mixerDefinition().getfloatparameter(&state, index, value, text);
}

int HostedEffect::reset()
{
    return mixerDefinition().reset(&state);
}

int HostedEffect::release()
{
    return mixerDefinition().release(&state);
}
