#pragma once

#include "zelvo_plugin.h"

// Every function the plug-in exports, once, in the public header's order: the
// source of the export tables of every platform (cmake/ZelvoExports.cmake
// writes them from this list), of the loader's table below, and of the checks
// on the built libraries and on the C# binding. A new exported function gets
// its line here, its declaration in include/zelvo_plugin.h and its definition
// in host/exports.cpp; a test fails when the header and this list disagree,
// and naming a function the header does not declare fails to compile.
//
// X(name, binding): `binding` when the C# binding imports the function,
// `native` when only native hosts call it. Keep one entry per line, in
// exactly this form: CMake and the shell checks read the lines as text.
#define ZELVO_PLUGIN_FUNCTIONS(X)          \
    X(Zelvo_contextNew, binding)           \
    X(Zelvo_contextInit, binding)          \
    X(Zelvo_process, binding)              \
    X(Zelvo_delete, binding)               \
    X(Zelvo_getSampleRate, binding)        \
    X(Zelvo_getNumInputChannels, binding)  \
    X(Zelvo_getNumOutputChannels, binding) \
    X(Zelvo_setParameterValue, binding)    \
    X(Zelvo_getParameterValue, binding)    \
    X(Zelvo_getParamMin, binding)          \
    X(Zelvo_getParamMax, binding)          \
    X(Zelvo_keyOn, binding)                \
    X(Zelvo_keyOff, binding)               \
    X(Zelvo_ctrlChange, binding)           \
    X(Zelvo_allNotesOff, binding)          \
    X(newmydspSIG0, native)                \
    X(deletemydspSIG0, native)

// The plug-in's entry points as a host sees them: one pointer per exported
// function, null where the loaded library does not export it.
struct ZelvoPluginApi {
#define ZELVO_PLUGIN_POINTER(name, binding) decltype(&::name) name = nullptr;
    ZELVO_PLUGIN_FUNCTIONS(ZELVO_PLUGIN_POINTER)
#undef ZELVO_PLUGIN_POINTER
};

// The exported functions' names, in the list's order.
#define ZELVO_PLUGIN_NAME(name, binding) #name,
inline constexpr const char* kZelvoPluginFunctionNames[] = {ZELVO_PLUGIN_FUNCTIONS(ZELVO_PLUGIN_NAME)};
#undef ZELVO_PLUGIN_NAME
