#include "plugin_loader.h"

#include <dlfcn.h>

#include <stdexcept>

PluginLoader::PluginLoader(const std::string& path) : libraryPath(path), handle(nullptr)
{
    // RTLD_LOCAL: two plug-ins loaded side by side must not see each other.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error("cannot load plug-in " + path + ": " + (reason ? reason : "unknown reason"));
    }
#define ZELVO_PLUGIN_RESOLVE(name)                                                   \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name));       \
    if (table.name == nullptr) absent.push_back(#name);
    ZELVO_PLUGIN_FUNCTIONS(ZELVO_PLUGIN_RESOLVE)
#undef ZELVO_PLUGIN_RESOLVE
}

PluginLoader::~PluginLoader()
{
    dlclose(handle);
}
