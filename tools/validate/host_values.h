#pragma once

#include "random_source.h"

// What a careless, buggy or hostile host may pass to the plug-in. Each
// function mixes ordinary values with the edges and far-out values.
namespace host_values {

// Block size at creation, -1..65536; the large ones are rare so that the
// memory of one context stays bounded.
int blockSize(RandomSource& random);
// Voice count at creation, including none and negative counts.
int voices(RandomSource& random);
// Sample rate at initialisation, -1..768000.
int sampleRate(RandomSource& random);
// Frames of one host block, 0..8192.
int frames(RandomSource& random);
// Interleaved host channels, 0..16.
int channels(RandomSource& random);

// One input sample within -1..1 (edges and denormals included).
float tameSample(RandomSource& random);
// One input sample that may be anything: huge, infinite, NaN.
float wildSample(RandomSource& random);

// A value within min..max, edges included.
float valueWithin(RandomSource& random, float min, float max);
// A value that is not within min..max: NaN, infinities, denormals, huge,
// just outside. Falls back to NaN when the range covers everything.
float valueOutside(RandomSource& random, float min, float max);

// A parameter index: within 0..count-1 most of the time, else far outside.
int parameterIndex(RandomSource& random, int count);
// A pitch or velocity: within 0..127 most of the time, else far outside.
int noteNumber(RandomSource& random);
// Any MIDI channel, far outside 0..15 included.
int channel(RandomSource& random);
// A controller number: 120, 123 or any other.
int controller(RandomSource& random);

}  // namespace host_values
