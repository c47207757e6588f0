#pragma once

#include "host/mixer/effect_interface.h"
#include "zelvo_mixer.h"

// Every function the mixer library (AudioPluginZelvoKavrel) exports, once: the
// source of its export tables on every platform (cmake/ZelvoExports.cmake), of
// the loader's table below and of the checks on the built library. Same form
// and rules as the plain library's list in plugin_api.h; Unity itself calls
// the first entry, the C# binding the others.
#define ZELVO_MIXER_FUNCTIONS(X)                 \
    X(UnityGetAudioEffectDefinitions, native)    \
    X(ZelvoMixer_keyOn, binding)                 \
    X(ZelvoMixer_keyOff, binding)                \
    X(ZelvoMixer_allNotesOff, binding)           \
    X(ZelvoMixer_keyOnAt, binding)               \
    X(ZelvoMixer_keyOffAt, binding)              \
    X(ZelvoMixer_allNotesOffAt, binding)         \
    X(ZelvoMixer_instanceCount, binding)

// The mixer library's entry points as a host sees them, null where the loaded
// library does not export one.
struct ZelvoMixerApi {
#define ZELVO_MIXER_POINTER(name, binding) decltype(&::name) name = nullptr;
    ZELVO_MIXER_FUNCTIONS(ZELVO_MIXER_POINTER)
#undef ZELVO_MIXER_POINTER
};

#define ZELVO_MIXER_NAME(name, binding) #name,
inline constexpr const char* kZelvoMixerFunctionNames[] = {ZELVO_MIXER_FUNCTIONS(ZELVO_MIXER_NAME)};
#undef ZELVO_MIXER_NAME
