#pragma once

#include "generated/mydsp.h"

// Moves an oscillator's controls by a semitone and 6 dB, back and forth at
// every block, so neither smoother ever settles: the cost of voices that
// glide, against the held notes of the other figures.
class GlidingControls {
public:
    explicit GlidingControls(mydsp& oscillator)
        : oscillator(oscillator), freq(oscillator.freqZone), volume(oscillator.volumeZone)
    {
    }

    void nextBlock()
    {
        up = !up;
        oscillator.freqZone = up ? freq * 1.0594631f : freq;
        oscillator.volumeZone = up ? volume + 6.0f : volume;
    }

private:
    mydsp& oscillator;
    float freq;
    float volume;
    bool up = false;
};
