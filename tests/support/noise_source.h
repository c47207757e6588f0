#pragma once

#include <cstdint>

// Deterministic noise in [-1, 1), so every channel carries a different signal;
// the same seed always gives the same samples.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state(seed) {}
    float next()
    {
        step();
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    uint32_t nextBelow(uint32_t bound)
    {
        step();
        return state % bound;
    }

private:
    void step() { state = state * 1664525u + 1013904223u; }

    uint32_t state;
};
