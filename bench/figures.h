#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>

// The two figures every benchmark reports: frames per second, and nanoseconds
// per voice-frame (one frame of every channel for one sounding voice), both
// over CPU time.
inline void reportFigures(benchmark::State& state, int64_t framesPerIteration, int soundingVoices)
{
    const double frames = static_cast<double>(state.iterations()) * static_cast<double>(framesPerIteration);
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // An inverted rate is seconds per unit; units of 1e-9 voice-frames make it ns.
    state.counters["ns/voice-frame"] =
        benchmark::Counter(frames * soundingVoices * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
