#pragma once

#include <string>
#include <vector>

#include "plugin_api.h"

// A plug-in library opened with the system's loader (dlopen, LoadLibraryW)
// for as long as this object lives.
class PluginLoader {
public:
    // Throws std::runtime_error with the loader's reason when the library
    // cannot be opened.
    explicit PluginLoader(const std::string& path);
    ~PluginLoader();

    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    const ZelvoPluginApi& api() const { return table; }
    // Names of the public header's functions that the library does not export.
    const std::vector<std::string>& missing() const { return absent; }
    const std::string& path() const { return libraryPath; }

private:
    std::string libraryPath;
    void* handle;
    ZelvoPluginApi table;
    std::vector<std::string> absent;
};
