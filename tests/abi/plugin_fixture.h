#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin_loader.h"

// The built plug-in, loaded once per test process through the same loader as
// every host. Throws (and so fails the calling test) if an audio or life-cycle
// entry point is missing, instead of calling through a null pointer.
inline const ZelvoPluginApi& plugin()
{
    static PluginLoader loader(ZELVO_PLUGIN_PATH);
    const ZelvoPluginApi& api = loader.api();
    if (!api.Zelvo_contextNew || !api.Zelvo_contextInit || !api.Zelvo_process || !api.Zelvo_delete ||
        !api.Zelvo_getSampleRate || !api.Zelvo_getNumInputChannels || !api.Zelvo_getNumOutputChannels) {
        throw std::runtime_error("the plug-in lacks an audio or life-cycle entry point");
    }
    return api;
}

// A context that is deleted with the test.
class ScopedContext {
public:
    ScopedContext(int blockSize, int voices) : handle(plugin().Zelvo_contextNew(blockSize, voices)) {}
    ~ScopedContext() { plugin().Zelvo_delete(handle); }
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

    ZelvoContext* get() const { return handle; }

private:
    ZelvoContext* handle;
};

inline uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Index and values of the first sample whose bit pattern differs; empty when
// the buffers are identical.
inline std::string firstDifference(const std::vector<float>& actual, const std::vector<float>& expected)
{
    if (actual.size() != expected.size()) return "sizes differ";
    for (size_t i = 0; i < actual.size(); i++) {
        if (bitsOf(actual[i]) != bitsOf(expected[i])) {
            return "sample " + std::to_string(i) + ": got " + std::to_string(actual[i]) + ", expected " +
                   std::to_string(expected[i]);
        }
    }
    return {};
}
