#pragma once

// The effect's parameter table by mixer index: the plain 8-voice context's
// parameters first, at their own indices, then Instance.
constexpr int kMixerVoices = 8;
constexpr int kPlainParameterCount = 3;  // Panic, freq, volume
constexpr int kInstanceParameter = kPlainParameterCount;
constexpr int kMixerParameterCount = kPlainParameterCount + 1;

// Instance ids: 0 reaches nothing; 1 lets a lone effect work untouched.
constexpr int kDefaultInstance = 1;
constexpr int kMaxInstance = 1000;

// Rounds a slider value to the id it means: the nearest whole number, halves
// away from zero, clamped to 0..kMaxInstance; NaN means 0.
int instanceIdOf(float value);
