#include "dsp/render_path.h"

#ifdef ZELVO_AVX2_COPY
// Eight-lane vectors travel only inside the AVX2 renderer, where every step
// is inlined: no call passes them under the baseline ABI.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "poly/voice_lanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include "dsp/frame_runs.h"
#include "generated/mydsp.h"
#include "poly/lane_render.h"

namespace {

#ifdef ZELVO_AVX2_COPY
// Eight lanes, in plain vector code like the four: compiled inside the AVX2
// renderer, each step becomes its AVX2 instruction, and no step needs a
// target of its own (which no compiler lets a baseline template inline).
struct Lanes8 : oscillator::VectorLanes<Frames8, Bits8, Lanes8> {
    static ZELVO_INLINE bool all(const B& mask)
    {
        const Bits4 both =
            __builtin_shufflevector(mask, mask, 0, 1, 2, 3) & __builtin_shufflevector(mask, mask, 4, 5, 6, 7);
        return oscillator::Lanes4::all(both);
    }

    // Eight loads of two neighbouring entries each: on the CPUs measured,
    // faster than two gathers. The indices leave the vector two at a time
    // (x86-64 is little-endian: lane 2i in the low half), which takes half
    // the vector-to-integer moves of one extract per lane.
    typedef uint64_t IndexPairs __attribute__((vector_size(32)));
    static ZELVO_INLINE void table(const float* sines, const B& k, V& left, V& right)
    {
        oscillator::TablePair pairs[8];
        const IndexPairs indices = reinterpret_cast<IndexPairs>(k);
#pragma GCC unroll 4
        for (int i = 0; i < 4; i++) {
            const uint64_t two = indices[i];
            std::memcpy(&pairs[2 * i], sines + static_cast<uint32_t>(two), sizeof pairs[0]);
            std::memcpy(&pairs[2 * i + 1], sines + (two >> 32), sizeof pairs[0]);
        }
        const Frames4 a = __builtin_shufflevector(pairs[0], pairs[1], 0, 1, 2, 3);
        const Frames4 b = __builtin_shufflevector(pairs[2], pairs[3], 0, 1, 2, 3);
        const Frames4 c = __builtin_shufflevector(pairs[4], pairs[5], 0, 1, 2, 3);
        const Frames4 d = __builtin_shufflevector(pairs[6], pairs[7], 0, 1, 2, 3);
        const V low = __builtin_shufflevector(a, c, 0, 1, 2, 3, 4, 5, 6, 7);
        const V high = __builtin_shufflevector(b, d, 0, 1, 2, 3, 4, 5, 6, 7);
        left = __builtin_shufflevector(low, high, 0, 2, 8, 10, 4, 6, 12, 14);
        right = __builtin_shufflevector(low, high, 1, 3, 9, 11, 5, 7, 13, 15);
    }

    // Interleaves within each half, then across halves.
    static ZELVO_INLINE void transpose(V (&rows)[8])
    {
        V t[8];
#pragma GCC unroll 4
        for (int i = 0; i < 8; i += 2) {
            t[i] = __builtin_shufflevector(rows[i], rows[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
            t[i + 1] = __builtin_shufflevector(rows[i], rows[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
        }
        V u[8];
#pragma GCC unroll 2
        for (int i = 0; i < 8; i += 4) {
            u[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            u[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
            u[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
        }
#pragma GCC unroll 4
        for (int i = 0; i < 4; i++) {
            rows[i] = __builtin_shufflevector(u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            rows[i + 4] = __builtin_shufflevector(u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    }
};

__attribute__((target("avx2"))) void renderLanesAvx2(LaneStates& states, int voices, int count,
                                                              float* const* in, float* const* out, int channels,
                                                              const lanes::Largest& largest, float* peaks)
{
    lanes::render<Lanes8>(states, voices, count, in, out, channels, largest, peaks);
}
#endif

void renderLanesBaseline(LaneStates& states, int voices, int count, float* const* in, float* const* out,
                         int channels, const lanes::Largest& largest, float* peaks)
{
    lanes::render<oscillator::Lanes4>(states, voices, count, in, out, channels, largest, peaks);
}

}  // namespace

std::unique_ptr<VoiceLanes> VoiceLanes::forVoices(const std::vector<dsp_voice*>& voices, int maxFrames,
                                                  bool keepsPeaks)
{
    for (dsp_voice* voice : voices) {
        // The lanes run the oscillator's own steps: any other processor, even
        // one derived from it, renders voice by voice.
        if (voice->innerDsp == nullptr || typeid(*voice->innerDsp) != typeid(mydsp)) return nullptr;
    }
    return std::unique_ptr<VoiceLanes>(new VoiceLanes(voices, maxFrames, keepsPeaks));
}

VoiceLanes::VoiceLanes(const std::vector<dsp_voice*>& voices, int maxFrames, bool keepsPeaks)
    : voices(voices), voiceIndex(voices.size()), slotOscillators(voices.size()), slotOf(voices.size(), -1),
      slotCurrent(voices.size(), 0), states(static_cast<int>(voices.size())),
      relisted(static_cast<int>(voices.size())),
      largestInputs(2 * static_cast<size_t>(maxFrames)), maxFrames(maxFrames), keepsPeaks(keepsPeaks)
{
    for (dsp_voice* voice : voices) oscillators.push_back(static_cast<mydsp*>(voice->innerDsp));
}

void VoiceLanes::listVoices(bool onlySounding)
{
    // Both lists are in voice order; a voice listed before keeps its state,
    // moved to its new slot, and a voice leaving the list takes its state
    // with it.
    int slot = 0;
    for (size_t v = 0; v < voices.size(); v++) {
        const int old = slotOf[v];
        const bool held = old >= 0 && slotCurrent[v];
        if (onlySounding && voices[v]->currentNote == kVoiceFree) {
            if (held) keepInProcessor(old);
            slotOf[v] = -1;
            slotCurrent[v] = 0;
            continue;
        }
        if (held) relisted.copySlot(slot, states, old);
        allHeld = allHeld && held;
        slotOf[v] = slot;
        slot++;
    }
    // The slot arrays are rewritten only now: a voice leaving the list above
    // found its processor through its old slot.
    for (size_t v = 0; v < voices.size(); v++) {
        if (slotOf[v] < 0) continue;
        voiceIndex[slotOf[v]] = static_cast<int>(v);
        slotOscillators[slotOf[v]] = oscillators[v];
    }
    std::swap(states, relisted);
    listed = slot;
}

void VoiceLanes::keepInProcessor(int slot)
{
    slotOscillators[slot]->keepChain(states.get(slot));
    if (keepsPeaks) voices[voiceIndex[slot]]->peakLevel = states.peak(slot);
}

void VoiceLanes::voiceReset(int voice)
{
    // The processor's state was set afresh; the peak level is the voice's
    // and stays what its last block left until its next block.
    if (slotCurrent[voice] && keepsPeaks) voices[voice]->peakLevel = states.peak(slotOf[voice]);
    slotCurrent[voice] = 0;
    allHeld = false;
}

void VoiceLanes::handBack(int from)
{
    for (int i = from; i < listed; i++) {
        unsigned char& current = slotCurrent[voiceIndex[i]];
        if (current) keepInProcessor(i);
        current = 0;
    }
    allHeld = allHeld && from >= listed;
}

void VoiceLanes::returnStates()
{
    handBack(0);
}

void VoiceLanes::syncProcessors()
{
    for (int i = 0; i < listed; i++) {
        if (slotCurrent[voiceIndex[i]]) keepInProcessor(i);
    }
}

namespace {

// Lanes render runs of frames, channel after channel: a layout that needs the
// frame-by-frame order goes voice by voice.
bool fitsLanes(int count, float* const* inputs, int inputCount, float* const* outputs, int channels)
{
    for (int j = 0; j < channels; j++) {
        for (int c = 0; c < inputCount; c++) {
            if (framesOverlap(inputs[c], outputs[j], count)) return false;
        }
        for (int c = 0; c < channels; c++) {
            if (c != j && framesOverlap(outputs[c], outputs[j], count)) return false;
        }
    }
    return true;
}

}  // namespace

bool VoiceLanes::fits(int count, float* const* inputs, int inputCount, float* const* outputs, int channels)
{
    if (count < 1 || inputs == nullptr) return false;
    bool same = inputCount == apartInputCount && channels == apartChannels && count <= apartFrames;
    for (int c = 0; same && c < inputCount; c++) same = inputs[c] == apartInputs[c];
    for (int c = 0; same && c < channels; c++) same = outputs[c] == apartOutputs[c];
    if (same) return true;
    if (!fitsLanes(count, inputs, inputCount, outputs, channels)) return false;
    if (inputCount <= kRememberedBuffers && channels <= kRememberedBuffers) {
        std::copy_n(inputs, inputCount, apartInputs);
        std::copy_n(outputs, channels, apartOutputs);
        apartInputCount = inputCount;
        apartChannels = channels;
        apartFrames = count;
    }
    return true;
}

void VoiceLanes::startBlock(int rendered)
{
    if (!allHeld) {
        for (int i = 0; i < rendered; i++) {
            unsigned char& current = slotCurrent[voiceIndex[i]];
            if (current) continue;
            mydsp* oscillator = slotOscillators[i];
            states.set(i, oscillator->startChain());
            states.setControls(i, oscillator->volumeZone, oscillator->freqZone);
            current = 1;
        }
    }
    // Controls seldom change: one pass finds whether any did.
    bool same = true;
    for (int i = 0; i < rendered; i++) {
        const mydsp* oscillator = slotOscillators[i];
        same &= states.sameControls(i, oscillator->volumeZone, oscillator->freqZone);
    }
    if (same) return;
    // A group control gives every voice the same volume: its gain target,
    // the dear part, is worked out once for them all.
    bool worked = false;
    float lastVolume = 0.0f;
    float lastGainTarget = 0.0f;
    for (int i = 0; i < rendered; i++) {
        const mydsp* oscillator = slotOscillators[i];
        const float volume = oscillator->volumeZone;
        const float freq = oscillator->freqZone;
        if (!states.sameVolume(i, volume)) {
            if (!worked || !oscillator::OneLane::sameBits(volume, lastVolume)) {
                worked = true;
                lastVolume = volume;
                lastGainTarget = oscillator::gainTarget(volume);
            }
            states.setGainTarget(i, volume, lastGainTarget);
        }
        if (!states.sameFreq(i, freq)) states.setFreqTarget(i, freq, oscillator::freqTarget(freq));
    }
}

int VoiceLanes::render(int count, float* const* inputs, int inputCount, float* const* outputs, int channels)
{
    const int lanes = ZELVO_RENDER_COPY(oscillator::Lanes4::kLanes, Lanes8::kLanes);
    const int partial = listed % lanes;
    const int rendered = count == 1 || 2 * partial >= lanes ? listed : listed - partial;
    if (rendered == 0 || count > maxFrames || !fits(count, inputs, inputCount, outputs, channels)) {
        returnStates();
        return 0;
    }
    startBlock(rendered);
    const auto renderLanes = ZELVO_RENDER_COPY(renderLanesBaseline, renderLanesAvx2);
    const lanes::Largest largest = {largestInputs.data(), largestInputs.data() + maxFrames};
    renderLanes(states, rendered, count, inputs, outputs, channels, largest, states.peaks());
    // The voices left are rendered by their processors.
    handBack(rendered);
    allHeld = rendered == listed;
    return rendered;
}
