#pragma once

#include <vector>

#include "dsp/dsp.h"
#include "poly/dsp_voice.h"

// Owns the instrument's voices and what stands for all of them at once: the
// group processor, the Panic button's zone and the two construction flags.
class dsp_voice_group {
public:
    dsp_voice_group(bool control, bool group);
    virtual ~dsp_voice_group();

    dsp_voice_group(const dsp_voice_group&) = delete;
    dsp_voice_group& operator=(const dsp_voice_group&) = delete;

    // Releases every voice in table order: hard frees them at once, soft
    // leaves them releasing until the renderer finds them silent.
    void allNotesOff(bool hard);

    // The controls the instrument presents to its host: those of the first
    // voice, with that voice's zones; nothing when there is no voice.
    void buildUserInterface(UI* ui);

    std::vector<dsp_voice*> voiceTable;
    dsp* groupProcessor;  // none until group controls are built
    float panicZone;
    bool manageVoices;
    bool groupMode;
};
