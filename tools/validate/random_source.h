#pragma once

#include <cstdint>

// A small deterministic generator: the same seed gives the same run on every
// machine and standard library, so a finding can be replayed from its seed.
class RandomSource {
public:
    explicit RandomSource(uint64_t seed) : state(seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in low..high, both included.
    int64_t between(int64_t low, int64_t high)
    {
        const uint64_t span = static_cast<uint64_t>(high - low) + 1u;
        return span == 0 ? static_cast<int64_t>(next()) : low + static_cast<int64_t>(next() % span);
    }

    int intBetween(int low, int high) { return static_cast<int>(between(low, high)); }

    // True with the given chance, 0..1.
    bool chance(double p) { return unit() < p; }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    template <typename T, int N>
    const T& pick(const T (&choices)[N])
    {
        return choices[intBetween(0, N - 1)];
    }

private:
    uint64_t state;
};
