#pragma once

#include <cstdint>

#include "plugin_loader.h"

// The mixer library, loaded once per test process through the same loader as
// every host; throws (failing the calling test) if an export is missing.
const ZelvoMixerApi& mixerLibrary();

// The library's one effect definition, as the mixer reads it at start-up.
const EffectDefinition& mixerDefinition();

// One instance of the effect, held the way the mixer holds it: a state record
// the host fills before each call, created at construction and released at
// destruction unless released before.
class HostedEffect {
public:
    static constexpr uint32_t kStateSize = sizeof(EffectState);

    HostedEffect(uint32_t sampleRate, uint32_t blockSize, uint32_t structSize = kStateSize);
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    int createStatus() const { return created; }
    bool live() const { return state.effectdata != nullptr; }

    // One block at DSP tick `tick` with the state flags given.
    int process(const float* in, float* out, uint32_t length, int channels, uint64_t tick, uint32_t flags);
    int set(int index, float value);
    int get(int index, float* value, char* text = nullptr);
    int reset();
    int release();

    EffectState state{};

private:
    int created;
};

constexpr uint32_t kPlaying = kEffectStatePlaying;
