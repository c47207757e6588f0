#pragma once

#include <memory>

#include "generated/mydsp.h"
#include "poly/mydsp_poly.h"
#include "test_signal.h"

// The polyphonic instrument as the plug-in context builds it (voice
// management and group mode on), initialised, with its first `sounding`
// voices holding notes.
inline std::unique_ptr<mydsp_poly> soundingInstrument(int created, int sounding, int sampleRate)
{
    auto poly = std::make_unique<mydsp_poly>(new mydsp(), created, true, true);
    poly->init(sampleRate);
    for (int v = 0; v < sounding; v++) poly->keyOn(0, benchmarkPitch(v), 100);
    return poly;
}
