#pragma once

#include "zelvo_plugin.h"

// Every function of the public header, once: ZELVO_PLUGIN_FUNCTIONS(X) calls
// X(name) for each, so the table and its loader cannot drift apart.
#define ZELVO_PLUGIN_FUNCTIONS(X) \
    X(Zelvo_contextNew)           \
    X(Zelvo_contextInit)          \
    X(Zelvo_process)              \
    X(Zelvo_delete)               \
    X(Zelvo_getSampleRate)        \
    X(Zelvo_getNumInputChannels)  \
    X(Zelvo_getNumOutputChannels) \
    X(Zelvo_setParameterValue)    \
    X(Zelvo_getParameterValue)    \
    X(Zelvo_getParamMin)          \
    X(Zelvo_getParamMax)          \
    X(Zelvo_keyOn)                \
    X(Zelvo_keyOff)               \
    X(Zelvo_ctrlChange)           \
    X(Zelvo_allNotesOff)          \
    X(newmydspSIG0)               \
    X(deletemydspSIG0)

// The plug-in's entry points as a host sees them: one pointer per function of
// the public header, null where the loaded library does not export it.
struct ZelvoPluginApi {
#define ZELVO_PLUGIN_POINTER(name) decltype(&::name) name = nullptr;
    ZELVO_PLUGIN_FUNCTIONS(ZELVO_PLUGIN_POINTER)
#undef ZELVO_PLUGIN_POINTER
};
