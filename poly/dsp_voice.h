#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dsp/decorator_dsp.h"
#include "poly/voice_constants.h"
#include "ui/map_ui.h"

// One sounding copy of the processor: it owns the copy, knows its controls by
// path, turns note events into writes of the gate, frequency and gain
// controls, and carries the bookkeeping the allocator and the renderer share.
class dsp_voice : public MapUI, public decorator_dsp {
public:
    // Takes over processor, also when construction fails.
    explicit dsp_voice(dsp* processor);
    ~dsp_voice() override = default;

    // Sorts the controls into note controls by the last component of their
    // path, in path order.
    void extractPaths(std::vector<std::string>& gate, std::vector<std::string>& freq,
                      std::vector<std::string>& gain);

    // flag is accepted for callers that pass it and has no effect.
    void keyOn(int pitch, float velocity, bool flag);
    void keyOff(bool hard);

    int currentNote;
    int64_t voiceDate;  // wide enough that the claim counter never wraps
    float peakLevel;
    std::vector<std::string> gatePaths;
    std::vector<std::string> gainPaths;
    std::vector<std::string> freqPaths;
};
