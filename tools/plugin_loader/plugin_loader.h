#pragma once

#include <string>
#include <vector>

#include "mixer_api.h"
#include "plugin_api.h"
#include "shared_library.h"

// The plain plug-in, opened for as long as this object lives, with its entry
// points looked up.
class PluginLoader {
public:
    // Throws std::runtime_error with the loader's reason when the library
    // cannot be opened.
    explicit PluginLoader(const std::string& path);

    const ZelvoPluginApi& api() const { return table; }
    // Names of the public header's functions that the library does not export.
    const std::vector<std::string>& missing() const { return absent; }
    const std::string& path() const { return library.path(); }

private:
    SharedLibrary library;
    ZelvoPluginApi table;
    std::vector<std::string> absent;
};

// The mixer library (AudioPluginZelvoKavrel), the same way.
class MixerLoader {
public:
    explicit MixerLoader(const std::string& path);

    const ZelvoMixerApi& api() const { return table; }
    const std::vector<std::string>& missing() const { return absent; }
    const std::string& path() const { return library.path(); }

private:
    SharedLibrary library;
    ZelvoMixerApi table;
    std::vector<std::string> absent;
};
