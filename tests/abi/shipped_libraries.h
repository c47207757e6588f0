#pragma once

#include <iterator>
#include <set>
#include <string>

#include "mixer_api.h"
#include "plugin_api.h"

// The libraries the build ships, each with the functions its one export list
// names: the plain plug-in and the Audio Mixer effect library. The binary
// checks run on each.
struct ShippedLibrary {
    const char* path;
    std::set<std::string> exports;
};

inline const ShippedLibrary kShippedLibraries[] = {
    {ZELVO_PLUGIN_PATH, {std::begin(kZelvoPluginFunctionNames), std::end(kZelvoPluginFunctionNames)}},
    {ZELVO_MIXER_PATH, {std::begin(kZelvoMixerFunctionNames), std::end(kZelvoMixerFunctionNames)}},
};
