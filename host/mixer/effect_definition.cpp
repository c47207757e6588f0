// The "Zelvo Kavrel" mixer effect as the mixer sees it: its definition and
// the callbacks behind it. Every callback catches everything (no exception
// reaches the mixer) and answers kEffectUnsupported for a null state, for
// effect data that is not a live effect of this library, and for arguments it
// cannot take.
#include "host/mixer/effect_definition.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <new>

#include "host/mixer/effect_registry.h"
#include "host/mixer/mixer_effect.h"
#include "host/mixer/mixer_parameters.h"
#include "zelvo_plugin.h"

namespace {

// Hosts of API 1.0 give no block size; larger blocks are sliced anyway.
constexpr int kFallbackBlockSize = 4096;

EffectParameterDefinition parameters[kMixerParameterCount] = {
    {"Panic", "", "A button: moved to 1, frees every voice at the next block (held and releasing notes alike)",
     0.0f, 1.0f, 0.0f, 1.0f, 1.0f},
    {"freq", "Hz", "The instrument's frequency control; each note sets its own voice's frequency from its pitch",
     20.0f, 24000.0f, 1000.0f, 1.0f, 3.0f},
    {"volume", "dB", "Level of every sounding note", -96.0f, 0.0f, -24.0f, 1.0f, 1.0f},
    {"Instance", "", "Id that scripts send notes to (ZelvoMixerInstrument); 0 takes no notes. Keep it equal "
                     "in every snapshot",
     0.0f, static_cast<float>(kMaxInstance), static_cast<float>(kDefaultInstance), 1.0f, 1.0f},
};

MixerEffect* effectOf(EffectState* state)
{
    if (state == nullptr || !EffectRegistry::instance().contains(state->effectdata)) return nullptr;
    return static_cast<MixerEffect*>(state->effectdata);
}

int blockSizeOf(const EffectState& state)
{
    if (state.structsize < kEffectStateFullSize || state.dspbuffersize == 0) return kFallbackBlockSize;
    return static_cast<int>(std::min<uint32_t>(state.dspbuffersize, ZELVO_MAX_BLOCK_SIZE));
}

int ZELVO_EFFECT_CALLBACK create(EffectState* state)
{
    if (state == nullptr) return kEffectUnsupported;
    state->effectdata = nullptr;
    if (state->samplerate == 0 || state->samplerate > INT_MAX) return kEffectUnsupported;
    EffectRegistry& registry = EffectRegistry::instance();
    try {
        std::lock_guard<std::mutex> hold(registry.lifecycle());
        auto* effect = new MixerEffect(blockSizeOf(*state), static_cast<int>(state->samplerate));
        if (!registry.add(effect)) {
            delete effect;
            return kEffectUnsupported;
        }
        state->effectdata = effect;
        return kEffectOk;
    } catch (...) {
        return kEffectUnsupported;
    }
}

int ZELVO_EFFECT_CALLBACK release(EffectState* state)
{
    MixerEffect* effect = effectOf(state);
    if (effect == nullptr) return kEffectUnsupported;
    EffectRegistry& registry = EffectRegistry::instance();
    try {
        std::lock_guard<std::mutex> hold(registry.lifecycle());
        registry.remove(effect);
        delete effect;
    } catch (...) {
    }
    state->effectdata = nullptr;
    return kEffectOk;
}

int ZELVO_EFFECT_CALLBACK reset(EffectState* state)
{
    MixerEffect* effect = effectOf(state);
    if (effect == nullptr) return kEffectUnsupported;
    effect->reset();
    return kEffectOk;
}

// Interleaved frames in, interleaved frames out; the two may be one buffer.
int ZELVO_EFFECT_CALLBACK process(EffectState* state, float* in, float* out, uint32_t length, int inChannels,
                                  int outChannels)
{
    if (out == nullptr || outChannels <= 0) return kEffectUnsupported;
    MixerEffect* effect = effectOf(state);
    if (effect == nullptr || in == nullptr || inChannels != outChannels) {
        // Silence rather than whatever the buffer held.
        std::fill_n(out, static_cast<size_t>(length) * static_cast<size_t>(outChannels), 0.0f);
        return effect == nullptr || in == nullptr ? kEffectUnsupported : kEffectOk;
    }
    try {
        effect->process(*state, in, out, length, outChannels);
    } catch (...) {
        return kEffectUnsupported;
    }
    return kEffectOk;
}

int ZELVO_EFFECT_CALLBACK setFloatParameter(EffectState* state, int index, float value)
{
    MixerEffect* effect = effectOf(state);
    return effect != nullptr && effect->setParameter(index, value) ? kEffectOk : kEffectUnsupported;
}

// The size of valuestr is not given: only an empty string is written there.
int ZELVO_EFFECT_CALLBACK getFloatParameter(EffectState* state, int index, float* value, char* valuestr)
{
    MixerEffect* effect = effectOf(state);
    float stored = 0.0f;
    if (effect == nullptr || !effect->getParameter(index, stored)) return kEffectUnsupported;
    if (value != nullptr) *value = stored;
    if (valuestr != nullptr) valuestr[0] = '\0';
    return kEffectOk;
}

// The effect has no analysis data for custom GUIs.
int ZELVO_EFFECT_CALLBACK getFloatBuffer(EffectState*, const char*, float*, int)
{
    return kEffectUnsupported;
}

EffectDefinition definition = {
    sizeof(EffectDefinition),
    sizeof(EffectParameterDefinition),
    kEffectApiVersion,
    0x000100,  // the library's version, 0.1.0
    0,         // an effect: whatever channel count the group has
    kMixerParameterCount,
    0,
    "Zelvo Kavrel",  // saved mixers find the effect by this name: it never changes
    create,
    release,
    reset,
    process,
    nullptr,  // no seeking
    parameters,
    setFloatParameter,
    getFloatParameter,
    getFloatBuffer,
};

EffectDefinition* definitions[] = {&definition};

}  // namespace

const EffectParameterDefinition* mixerParameters()
{
    return parameters;
}

extern "C" int ZelvoMixer_effectDefinitions(EffectDefinition*** list)
{
    if (list != nullptr) *list = definitions;
    return static_cast<int>(sizeof definitions / sizeof definitions[0]);
}
