#pragma once

#include <memory>
#include <vector>

#include "poly/dsp_voice.h"
#include "poly/lane_states.h"

class mydsp;

// Renders an instrument's voices side by side in vector lanes, with the bits
// each voice gives on its own. It takes over only when every voice plays the
// oscillator processor itself, and only for blocks whose buffers it can
// render in runs; the instrument renders every other block voice by voice.
//
// The listed voices' oscillator states and peak levels stay in the lanes'
// layout from block to block (LaneStates), so a block moves no voice's state
// in or out of its processor to render it: a voice and its processor are
// brought up to date only when something else needs them (the voice rendered
// on its own, leaving the list, syncProcessors). Each block still reads every
// rendered voice's controls, which any writer may change between blocks.
class VoiceLanes {
public:
    // Lanes for these voices and blocks of up to maxFrames frames, or none
    // when a voice plays another processor. With keepsPeaks, a block's peaks
    // are its voices' peak levels, which the lanes hand back with the states.
    static std::unique_ptr<VoiceLanes> forVoices(const std::vector<dsp_voice*>& voices, int maxFrames,
                                                 bool keepsPeaks);

    // Lists the voices to render, those that are not free (all voices when
    // onlySounding is false), in voice order in listedVoice(). The list is
    // kept until this runs again: run it after any voice may have become free
    // or stopped being free.
    void listVoices(bool onlySounding);

    // The processor of this voice was set afresh (a new note): its next block
    // starts from the processor's state. The voice keeps the peak level its
    // last block left.
    void voiceReset(int voice);
    // Every voice's processor takes its state back from the lanes, and later
    // blocks start from the processors' states: run it before anything sets
    // or renders the processors themselves.
    void returnStates();
    // Copies the states (and peaks) the lanes hold into the voices, for a
    // reader of those states; the lanes keep rendering from their own.
    void syncProcessors();

    // Renders the first of the listed voices in lanes, reading inputs
    // [0, channels) and writing outputs [0, channels), not adding to them.
    // Whole groups go in lanes, and the last group too when it fills at least
    // half the lanes; a few voices cost less one by one, except in a
    // one-frame block, which renders every listed voice in lanes. Nothing goes
    // in lanes when the block is empty or longer than maxFrames, or an output
    // overlaps one of the inputCount inputs or another output. The listed
    // voices left are for the caller to add after these, voice by voice.
    // Returns how many it rendered, their peaks over those channels in
    // renderedPeak(); with none, the outputs are left as they are. Allocates
    // nothing.
    int render(int count, float* const* inputs, int inputCount, float* const* outputs, int channels);

    int listedCount() const { return listed; }
    int listedVoice(int i) const { return voiceIndex[i]; }
    float renderedPeak(int i) const { return states.peak(i); }

private:
    VoiceLanes(const std::vector<dsp_voice*>& voices, int maxFrames, bool keepsPeaks);

    // Each rendered slot's targets from its voice's controls, or its whole
    // state from the processor where the slot does not hold it.
    void startBlock(int rendered);
    // Whether the block's buffers let it render in runs (no output overlaps
    // an input or another output). A host renders into the same buffers block
    // after block: buffers found apart for a block are apart for any shorter one.
    bool fits(int count, float* const* inputs, int inputCount, float* const* outputs, int channels);

    // Slots [from, listed) hand their states back to their processors.
    void handBack(int from);
    void keepInProcessor(int slot);

    const std::vector<dsp_voice*>& voices;
    std::vector<mydsp*> oscillators;  // each voice's processor, in voice order
    // Per slot, the listed voice and its processor; sized at construction.
    std::vector<int> voiceIndex;
    std::vector<mydsp*> slotOscillators;
    // Per voice its slot, or -1 when it is not listed, and whether that slot
    // holds the processor's current state.
    std::vector<int> slotOf;
    std::vector<unsigned char> slotCurrent;
    bool allHeld = false;  // every listed voice's slot holds its state
    LaneStates states;
    LaneStates relisted;  // where listVoices builds the next list's states
    // Per frame the largest input of each operand order, for the peaks.
    std::vector<float> largestInputs;
    // The buffers last found apart, and for how many frames.
    static constexpr int kRememberedBuffers = 6;
    const float* apartInputs[kRememberedBuffers] = {};
    const float* apartOutputs[kRememberedBuffers] = {};
    int apartInputCount = -1;
    int apartChannels = -1;
    int apartFrames = 0;
    int maxFrames;
    bool keepsPeaks;
    int listed = 0;
};
