#pragma once

// The records and callbacks through which Unity's Audio Mixer drives a native
// effect, declared from their documented layout: every offset and size below
// is the one the mixer uses on each 64-bit platform, and the static_asserts
// keep it so. Only the mixer library includes this.

#include <cstddef>
#include <cstdint>

#include "zelvo_mixer.h"

// The mixer calls every callback with the platform's standard-call convention
// on Windows (a real difference only on 32-bit x86) and with the C one
// elsewhere.
#if defined(_WIN32)
#define ZELVO_EFFECT_CALLBACK __stdcall
#else
#define ZELVO_EFFECT_CALLBACK
#endif

// Visible to a static build's link but left out of every export table.
#if defined(_WIN32)
#define ZELVO_MIXER_DEFAULT_VISIBILITY
#else
#define ZELVO_MIXER_DEFAULT_VISIBILITY __attribute__((visibility("default")))
#endif

// The interface version this library is built against (1.4.2).
constexpr uint32_t kEffectApiVersion = 0x010402;

// Answers of every callback.
enum EffectStatus : int {
    kEffectOk = 0,
    kEffectUnsupported = 1,
};

// Bits of EffectDefinition::flags.
enum EffectDefinitionFlag : uint64_t {
    kEffectIsSideChainTarget = 1,
    kEffectIsSpatializer = 2,
    kEffectIsAmbisonicDecoder = 4,
    kEffectAppliesDistanceAttenuation = 8,
    kEffectNeedsSourceData = 16,
};

// Bits of EffectState::flags.
enum EffectStateFlag : uint32_t {
    kEffectStatePlaying = 1,  // play mode; stays set while paused
    kEffectStatePaused = 2,
    kEffectStateMuted = 4,  // editor only
    kEffectStateSideChainTarget = 8,
};

// One instance as the mixer sees it: written by the mixer before each call.
struct EffectState {
    uint32_t structsize;  // the host's size of this record; fields from dspbuffersize on exist only when >= 80
    uint32_t samplerate;
    uint64_t currdsptick;  // DSP clock, in frames, at this block's first frame
    uint64_t prevdsptick;
    float* sidechainbuffer;
    void* effectdata;  // ours: the instance, set in create and cleared in release
    uint32_t flags;    // EffectStateFlag bits
    void* internal;    // the mixer's own: never read or written
    void* spatializerdata;
    uint32_t dspbuffersize;  // frames per process call
    uint32_t hostapiversion;
    void* ambisonicdata;
};

using EffectCallback = int(ZELVO_EFFECT_CALLBACK*)(EffectState* state);
using EffectProcessCallback = int(ZELVO_EFFECT_CALLBACK*)(EffectState* state, float* inbuffer, float* outbuffer,
                                                          uint32_t length, int inchannels, int outchannels);
using EffectSetPositionCallback = int(ZELVO_EFFECT_CALLBACK*)(EffectState* state, uint32_t position);
using EffectSetFloatCallback = int(ZELVO_EFFECT_CALLBACK*)(EffectState* state, int index, float value);
using EffectGetFloatCallback = int(ZELVO_EFFECT_CALLBACK*)(EffectState* state, int index, float* value,
                                                           char* valuestr);
using EffectGetBufferCallback = int(ZELVO_EFFECT_CALLBACK*)(EffectState* state, const char* name, float* buffer,
                                                            int numsamples);

// One slider of the effect.
struct EffectParameterDefinition {
    char name[16];  // at most 15 characters; unique within the effect
    char unit[16];
    const char* description;  // static text, never null
    float min;
    float max;
    float defaultval;  // within min..max
    float displayscale;
    float displayexponent;
};

// One effect the library offers, kept for as long as the library is loaded.
struct EffectDefinition {
    uint32_t structsize;
    uint32_t paramstructsize;
    uint32_t apiversion;
    uint32_t pluginversion;
    uint32_t channels;  // 0: an effect, taking the channel count that arrives
    uint32_t numparameters;
    uint64_t flags;  // EffectDefinitionFlag bits
    char name[32];   // the name saved mixers find the effect by
    EffectCallback create;
    EffectCallback release;
    EffectCallback reset;
    EffectProcessCallback process;
    EffectSetPositionCallback setposition;
    EffectParameterDefinition* paramdefs;
    EffectSetFloatCallback setfloatparameter;
    EffectGetFloatCallback getfloatparameter;
    EffectGetBufferCallback getfloatbuffer;
};

static_assert(sizeof(void*) == 8, "the mixer records are laid out for 64-bit targets");

static_assert(sizeof(EffectDefinition) == 136 && alignof(EffectDefinition) == 8, "definition record");
static_assert(offsetof(EffectDefinition, structsize) == 0, "");
static_assert(offsetof(EffectDefinition, paramstructsize) == 4, "");
static_assert(offsetof(EffectDefinition, apiversion) == 8, "");
static_assert(offsetof(EffectDefinition, pluginversion) == 12, "");
static_assert(offsetof(EffectDefinition, channels) == 16, "");
static_assert(offsetof(EffectDefinition, numparameters) == 20, "");
static_assert(offsetof(EffectDefinition, flags) == 24 && sizeof(EffectDefinition::flags) == 8, "");
static_assert(offsetof(EffectDefinition, name) == 32 && sizeof(EffectDefinition::name) == 32, "");
static_assert(offsetof(EffectDefinition, create) == 64, "");
static_assert(offsetof(EffectDefinition, release) == 72, "");
static_assert(offsetof(EffectDefinition, reset) == 80, "");
static_assert(offsetof(EffectDefinition, process) == 88, "");
static_assert(offsetof(EffectDefinition, setposition) == 96, "");
static_assert(offsetof(EffectDefinition, paramdefs) == 104, "");
static_assert(offsetof(EffectDefinition, setfloatparameter) == 112, "");
static_assert(offsetof(EffectDefinition, getfloatparameter) == 120, "");
static_assert(offsetof(EffectDefinition, getfloatbuffer) == 128, "");

static_assert(sizeof(EffectParameterDefinition) == 64 && alignof(EffectParameterDefinition) == 8,
              "parameter record");
static_assert(offsetof(EffectParameterDefinition, name) == 0 && sizeof(EffectParameterDefinition::name) == 16, "");
static_assert(offsetof(EffectParameterDefinition, unit) == 16 && sizeof(EffectParameterDefinition::unit) == 16, "");
static_assert(offsetof(EffectParameterDefinition, description) == 32, "");
static_assert(offsetof(EffectParameterDefinition, min) == 40, "");
static_assert(offsetof(EffectParameterDefinition, max) == 44, "");
static_assert(offsetof(EffectParameterDefinition, defaultval) == 48, "");
static_assert(offsetof(EffectParameterDefinition, displayscale) == 52, "");
static_assert(offsetof(EffectParameterDefinition, displayexponent) == 56, "");

static_assert(sizeof(EffectState) == 80 && alignof(EffectState) == 8, "state record");
static_assert(offsetof(EffectState, structsize) == 0, "");
static_assert(offsetof(EffectState, samplerate) == 4, "");
static_assert(offsetof(EffectState, currdsptick) == 8 && sizeof(EffectState::currdsptick) == 8, "");
static_assert(offsetof(EffectState, prevdsptick) == 16, "");
static_assert(offsetof(EffectState, sidechainbuffer) == 24, "");
static_assert(offsetof(EffectState, effectdata) == 32, "");
static_assert(offsetof(EffectState, flags) == 40, "");
static_assert(offsetof(EffectState, internal) == 48, "");
static_assert(offsetof(EffectState, spatializerdata) == 56, "");
static_assert(offsetof(EffectState, dspbuffersize) == 64, "");
static_assert(offsetof(EffectState, hostapiversion) == 68, "");
static_assert(offsetof(EffectState, ambisonicdata) == 72, "");

// Hosts of API 1.0 filled the state only up to this offset.
constexpr uint32_t kEffectStateFullSize = 80;

// The library's one entry point: stores the address of its array of
// definition pointers and answers how many there are.
extern "C" ZELVO_MIXER_API int UnityGetAudioEffectDefinitions(EffectDefinition*** definitions);
