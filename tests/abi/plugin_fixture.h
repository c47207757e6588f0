#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "plugin_loader.h"
#include "support/float_bits.h"

// The built plug-in, loaded once per test process through the same loader as
// every host. Throws (and so fails the calling test) if an entry point is
// missing, instead of calling through a null pointer.
inline const ZelvoPluginApi& plugin()
{
    static PluginLoader loader(ZELVO_PLUGIN_PATH);
    const ZelvoPluginApi& api = loader.api();
    if (!loader.missing().empty()) {
        throw std::runtime_error("the plug-in lacks an entry point");
    }
    return api;
}

// The note the host-side sound tests listen to: pitch 69 sounds 440 Hz.
constexpr int kTestPitch = 69;
constexpr float kTestPitchFrequency = 440.0f;

// Starts the test note at full velocity on the context's lowest free voice.
inline void startNote(ZelvoContext* context)
{
    plugin().Zelvo_keyOn(context, 0, kTestPitch, 127);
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
