/*
 * Owns the voices and the group processor, releases them on request and lays out the controls
 * shown to the host.
 */
#include "poly/dsp_voice_group.h"

#include <cstdio>

dsp_voice_group::dsp_voice_group(dsp* prototype, uiCallback panic, bool control, bool group) try
    : groupControls(&panicZone, panic, this),
      groupProcessor(nullptr),
      panicZone(0.0f),
      manageVoices(control),
      groupMode(group)
{
} catch (...) {
    // A constructor's handler rethrows by itself when it ends, so the caller still sees the
    // failure. Only the parameter may be used here, since the members are already destroyed.
    delete prototype;
}

dsp_voice_group::~dsp_voice_group()
{
    for (dsp_voice* voice : voiceTable) delete voice;
    delete groupProcessor;
}

void dsp_voice_group::allNotesOff(bool hard)
{
    // A soft release leaves the flag alone, because a releasing voice is not free yet.
    if (hard) rosterChanged = true;
    for (dsp_voice* voice : voiceTable) {
        // A free voice released would sound its input: there is no envelope.
        if (hard || voice->currentNote != kVoiceFree) voice->keyOff(hard);
    }
}

void dsp_voice_group::buildUserInterface(UI* ui)
{
    const long voices = static_cast<long>(voiceTable.size());
    if (voices < 2 || groupProcessor == nullptr) {
        if (voices > 0) voiceTable[0]->buildUserInterface(ui);
        return;
    }
    ui->openTabBox("Polyphonic");
    ui->openVerticalBox("Voices");
    ui->addButton("Panic", &panicZone);
    groupProcessor->buildUserInterface(ui);
    ui->closeBox();
    if (!groupMode) {
        for (long i = 1; i <= voices; i++) {
            char name[32];
            // Labels count from 1 and shorten from eight voices on: seven give Voice1 to Voice7,
            // eight give V1 to V8.
            std::snprintf(name, sizeof name, voices < 8 ? "Voice%ld" : "V%ld", i);
            ui->openHorizontalBox(name);
            voiceTable[i - 1]->buildUserInterface(ui);
            ui->closeBox();
        }
    }
    ui->closeBox();
}
