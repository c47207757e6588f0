#pragma once

#include <vector>

#include "dsp/dsp.h"
#include "poly/dsp_voice.h"
#include "poly/group_ui.h"

// Owns the instrument's voices and what stands for all of them at once: the
// group processor whose controls drive every voice, the Panic button's zone
// and the two construction flags.
class dsp_voice_group {
public:
    // panic is called with the Panic zone's value when that value changes.
    // The instrument's prototype is handed over only after this group is
    // built, so the group releases it itself if it cannot be built.
    dsp_voice_group(dsp* prototype, uiCallback panic, bool control, bool group);
    virtual ~dsp_voice_group();

    dsp_voice_group(const dsp_voice_group&) = delete;
    dsp_voice_group& operator=(const dsp_voice_group&) = delete;

    // Hard frees every voice at once. Soft releases, in table order, every
    // voice that is not free, leaving them releasing until the renderer finds
    // them silent; free voices stay free.
    void allNotesOff(bool hard);

    // The controls the instrument presents to its host. One voice: that
    // voice's own controls. Two or more: a "Polyphonic" tab with a "Voices"
    // box holding "Panic" and the group controls, then, with group mode off,
    // one box per voice. No voice: nothing.
    void buildUserInterface(UI* ui);

    // Declared first so it is destroyed last, after the voices and the group
    // processor whose zones it points to.
    GroupUI groupControls;
    std::vector<dsp_voice*> voiceTable;
    dsp* groupProcessor;  // none until the instrument builds it over the first voice
    float panicZone;
    bool manageVoices;  // set at construction
    bool groupMode;
    // Raised whenever a voice may have become free or stopped being free (a
    // claim, a hard release, a voice falling silent); the renderer lowers it
    // when it lists the voices that are not free again.
    bool rosterChanged = true;
};
