#pragma once

#include <string>
#include <vector>

#include "mixer_api.h"
#include "plugin_api.h"
#include "shared_library.h"

// Fills each entry point of a library's table from `lookup(name)`, in its
// list's order.
template <typename Lookup>
void resolveEntryPoints(ZelvoPluginApi& table, Lookup lookup)
{
#define ZELVO_PLUGIN_RESOLVE(name, binding) table.name = reinterpret_cast<decltype(table.name)>(lookup(#name));
    ZELVO_PLUGIN_FUNCTIONS(ZELVO_PLUGIN_RESOLVE)
#undef ZELVO_PLUGIN_RESOLVE
}

template <typename Lookup>
void resolveEntryPoints(ZelvoMixerApi& table, Lookup lookup)
{
#define ZELVO_MIXER_RESOLVE(name, binding) table.name = reinterpret_cast<decltype(table.name)>(lookup(#name));
    ZELVO_MIXER_FUNCTIONS(ZELVO_MIXER_RESOLVE)
#undef ZELVO_MIXER_RESOLVE
}

// A library of ours, opened for as long as this object lives, with the entry
// points of its list (Api: ZelvoPluginApi or ZelvoMixerApi) looked up.
template <typename Api>
class LibraryLoader {
public:
    // Throws std::runtime_error with the loader's reason when the library
    // cannot be opened.
    explicit LibraryLoader(const std::string& path) : library(path)
    {
        resolveEntryPoints(table, [this](const char* name) {
            void* symbol = library.symbol(name);
            if (symbol == nullptr) absent.push_back(name);
            return symbol;
        });
    }

    const Api& api() const { return table; }
    // Names of the list's functions that the library does not export.
    const std::vector<std::string>& missing() const { return absent; }
    const std::string& path() const { return library.path(); }

private:
    SharedLibrary library;
    Api table;
    std::vector<std::string> absent;
};

// The plain plug-in, and the mixer library (AudioPluginZelvoKavrel).
using PluginLoader = LibraryLoader<ZelvoPluginApi>;
using MixerLoader = LibraryLoader<ZelvoMixerApi>;
