#pragma once

#include <cmath>
#include <string>

#include "generated/mydsp.h"
#include "poly/mydsp_poly.h"
#include "support/float_bits.h"

// What two renderings of the same voices are compared by: the lanes against
// the voice-by-voice path, one copy of the hot loops against another.

// Same bits, or both NaN: which operand's NaN a sum or product of two NaNs
// passes on is left to the compiler, which may swap the operands of + and *.
inline bool sameSample(float a, float b)
{
    return floatBits(a) == floatBits(b) || (std::isnan(a) && std::isnan(b));
}

inline bool sameBits(float a, float b)
{
    return floatBits(a) == floatBits(b);
}

inline mydsp& oscillatorOf(mydsp_poly& poly, size_t voice)
{
    return *static_cast<mydsp*>(poly.voiceTable[voice]->innerDsp);
}

// Everything of the voices that the next block or the host can see: the
// note and the peak by their bits, the oscillators' states as `same` says.
// Empty when they agree, else which voice and what.
template <typename Same>
std::string voiceDifference(mydsp_poly& actual, mydsp_poly& expected, Same same)
{
    actual.syncVoiceStates();
    expected.syncVoiceStates();
    for (size_t v = 0; v < expected.voiceTable.size(); v++) {
        const dsp_voice& a = *actual.voiceTable[v];
        const dsp_voice& e = *expected.voiceTable[v];
        const std::string voice = "voice " + std::to_string(v) + ": ";
        if (a.currentNote != e.currentNote) return voice + "note";
        if (!sameBits(a.peakLevel, e.peakLevel)) return voice + "peak";
        const mydsp& x = oscillatorOf(actual, v);
        const mydsp& y = oscillatorOf(expected, v);
        for (int i = 0; i < 2; i++) {
            if (!same(x.gainState[i], y.gainState[i])) return voice + "gain state";
            if (!same(x.freqState[i], y.freqState[i])) return voice + "frequency state";
            if (!same(x.phaseState[i], y.phaseState[i])) return voice + "phase state";
        }
    }
    return {};
}
