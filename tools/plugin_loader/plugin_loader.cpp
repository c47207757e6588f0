/*
 * Opens a library and walks its X-macro list, storing each looked-up address in the table field of
 * the same name and recording the names that came back null, so a library with gaps still loads.
 */
#include "plugin_loader.h"

PluginLoader::PluginLoader(const std::string& path) : library(path)
{
#define ZELVO_PLUGIN_RESOLVE(name, binding)                                         \
    table.name = reinterpret_cast<decltype(table.name)>(library.symbol(#name)); \
    if (table.name == nullptr) absent.push_back(#name);
    ZELVO_PLUGIN_FUNCTIONS(ZELVO_PLUGIN_RESOLVE)
#undef ZELVO_PLUGIN_RESOLVE
}

MixerLoader::MixerLoader(const std::string& path) : library(path)
{
#define ZELVO_MIXER_RESOLVE(name, binding)                                          \
    table.name = reinterpret_cast<decltype(table.name)>(library.symbol(#name)); \
    if (table.name == nullptr) absent.push_back(#name);
    ZELVO_MIXER_FUNCTIONS(ZELVO_MIXER_RESOLVE)
#undef ZELVO_MIXER_RESOLVE
}
