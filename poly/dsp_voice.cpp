/*
 * Turns note events into control writes on one processor copy. The constructor walks the
 * processor's interface and sorts the control paths once, so keyOn and keyOff only run through
 * ready lists.
 */
#include "poly/dsp_voice.h"

#include <cmath>

#include "poly/note_paths.h"

dsp_voice::dsp_voice(dsp* processor) : MapUI(), decorator_dsp(processor)
{
    processor->buildUserInterface(this);
    currentNote = kVoiceFree;
    peakLevel = 0.0f;
    voiceDate = 0;
    extractPaths(gatePaths, freqPaths, gainPaths);
}

void dsp_voice::extractPaths(std::vector<std::string>& gate, std::vector<std::string>& freq,
                             std::vector<std::string>& gain)
{
    for (const auto& entry : zonesByPath) {
        const std::string& path = entry.first;
        if (isGatePath(path)) {
            gate.push_back(path);
        } else if (isFreqPath(path)) {
            freq.push_back(path);
        } else if (isGainPath(path)) {
            gain.push_back(path);
        }
    }
}

void dsp_voice::keyOn(int pitch, float velocity, bool /*flag*/)
{
    // Equal temperament with pitch 69 at 440 Hz: pitch 81 is 12 semitones up, 12 / 12 = 1, exp2
    // gives 2, so 880 Hz.
    double d = static_cast<double>(pitch) + -69.0;
    d = d * 0.08333333333333333;
    d = std::exp2(d);
    d = d * 440.0;
    const float frequency = static_cast<float>(d);
    for (const std::string& path : freqPaths) setParamValue(path, frequency);
    for (const std::string& path : gatePaths) setParamValue(path, 1.0f);
    for (const std::string& path : gainPaths) setParamValue(path, velocity);
    currentNote = pitch;
}

void dsp_voice::keyOff(bool hard)
{
    for (const std::string& path : gatePaths) setParamValue(path, 0.0f);
    // Both kinds close the gate. A soft release keeps the voice marked as releasing, so it does
    // not count as free while its tail sounds.
    currentNote = hard ? kVoiceFree : kVoiceReleasing;
}
