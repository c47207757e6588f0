#include "poly/dsp_voice_group.h"

dsp_voice_group::dsp_voice_group(bool control, bool group)
    : groupProcessor(nullptr), panicZone(0.0f), manageVoices(control), groupMode(group)
{
}

dsp_voice_group::~dsp_voice_group()
{
    for (dsp_voice* voice : voiceTable) delete voice;
    delete groupProcessor;
}

void dsp_voice_group::allNotesOff(bool hard)
{
    for (dsp_voice* voice : voiceTable) voice->keyOff(hard);
}

void dsp_voice_group::buildUserInterface(UI* ui)
{
    if (!voiceTable.empty()) voiceTable[0]->buildUserInterface(ui);
}
