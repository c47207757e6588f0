#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "poly/dsp_poly.h"
#include "poly/dsp_voice_group.h"

class VoiceLanes;

// Frames each per-channel mix buffer holds; longer blocks are rendered in
// slices of this size.
constexpr int kMixBufferFrames = 4096;
// A releasing voice whose block peak is not at least this is handed back.
constexpr double kSilenceThreshold = 0.0005;

// The instrument: a fixed number of voices, each a clone of the prototype,
// driven by note events. Notes take the lowest free voice, else steal the
// oldest releasing, else the oldest playing voice; released voices are freed
// once their own output falls silent (with voice management on).
class mydsp_poly : public dsp_voice_group, public dsp_poly {
public:
    // Takes over prototype. A voice count below 1 makes an instrument with no
    // voices and no group controls that renders silence and reports note
    // events as not polyphonic. With two or more voices, group controls and
    // Panic written by the host take effect at the start of the next block.
    mydsp_poly(dsp* prototype, int voices, bool control, bool group);
    ~mydsp_poly() override;

    void buildUserInterface(UI* ui) override;
    void init(int sampleRate) override;
    void instanceInit(int sampleRate) override;
    void instanceConstants(int sampleRate) override;
    void instanceResetUserInterface() override;
    void instanceClear() override;
    // Same voice count and flags, fresh voices, not initialised.
    dsp* clone() override;
    void compute(int count, float** inputs, float** outputs) override;
    void compute(double date, int count, float** inputs, float** outputs) override;
    // compute for a host that keeps only outputs [0, channels) and feeds
    // silence (zeros) to every input from `channels` on: the outputs from
    // `channels` on are not written. Voices are freed as by compute, since a
    // product with a silent input (0 or NaN) never raises a voice's peak.
    void computeChannels(int count, float** inputs, float** outputs, int channels);

    // Voices are rendered side by side in vector lanes when every voice plays
    // the oscillator and a block's buffers allow it, with the same bits as
    // voice by voice. Off renders every block voice by voice.
    void useVoiceLanes(bool on) { lanesOn = on; }
    bool hasVoiceLanes() const { return voiceLanes != nullptr; }
    // The lanes keep the oscillator states and peak levels of the voices they
    // render from block to block, not in each voice: this brings every voice
    // and its processor up to date, for a reader of them between blocks.
    // Notes and controls are always up to date.
    void syncVoiceStates();

    void setGroup(bool group) override { groupMode = group; }
    bool getGroup() override { return groupMode; }

    using midi::keyOn;
    using midi::keyOff;
    using midi::pitchWheel;
    using midi::ctrlChange;
    using midi::progChange;
    using midi::keyPress;
    using midi::chanPress;
    using midi::ctrlChange14bits;
    // A pitch below 0 is no note: it takes and releases no voice and prints
    // nothing (keyOn answers null).
    MapUI* keyOn(int channel, int pitch, int velocity) override;
    void keyOff(int channel, int pitch, int velocity) override;
    void pitchWheel(int, int) override {}
    // Controllers 120 (all sound off) and 123 (all notes off) release every
    // voice that holds a note, as a soft allNotesOff; any other controller is
    // ignored.
    void ctrlChange(int channel, int controller, int value) override;
    void progChange(int, int) override {}
    void keyPress(int, int, int) override {}
    void chanPress(int, int) override {}
    void ctrlChange14bits(int, int, int) override {}

    // Claims a voice for a new note and returns its index, or
    // kVoiceUnavailable when there is no voice at all. More than its name
    // says: with no free voice it steals one (the oldest releasing voice,
    // else the oldest playing one) and prints a "Steal ..." diagnostic line
    // for it, and it dates every voice it claims (voiceDate from
    // currentDate), which is what later steals compare.
    int getFreeVoice();

    // The Panic button: a value of 1 frees every voice of the voice group
    // `data` at once; any other value does nothing.
    static void panic(float value, void* data);

    std::vector<float*> mixBuffers;  // one per output, kMixBufferFrames each
    int64_t currentDate;             // claims so far; wide enough never to wrap

private:
    void buildGroupControls();
    int claimVoice(int index);
    void renderBlock(int count, float** inputs, float** outputs, int channels);
    void renderVoice(dsp_voice* voice, int count, float** inputs, float** outputs, int channels, bool settling,
                     bool& summing);
    void settleVoice(dsp_voice* voice, float peak);
    void freeIfReleasing(dsp_voice* voice);
    void releaseMixBuffers();
    // The prototype's channel counts, kept in the buffers sized for them.
    int inputCount() const { return static_cast<int>(sliceInputs.size()); }
    int outputCount() const { return static_cast<int>(mixBuffers.size()); }

    // Channel pointers offset into the caller's buffers while a long block is
    // rendered in slices; sized at construction so rendering never allocates.
    std::vector<float*> sliceInputs;
    std::vector<float*> sliceOutputs;
    std::unique_ptr<VoiceLanes> voiceLanes;
    bool lanesOn = true;
};
