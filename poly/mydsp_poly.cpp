#include "poly/mydsp_poly.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dsp/frame_runs.h"
#include "dsp/proxy_dsp.h"
#include "dsp/render_path.h"
#include "poly/diagnostic_line.h"
#include "poly/voice_lanes.h"

namespace {

// The float nearest to 1/127: MIDI velocity 127 becomes gain 1. A voice
// hands the scaled velocity to its "/gain" controls; this oscillator has
// none, so the instrument ignores velocity (as the public header says), while
// a processor with a "/gain" control would get the usual MIDI scale.
constexpr float kVelocityScale = 1.0f / 127.0f;

// Raises each lane of the peak to |x| where that is larger. As with
// std::max, a NaN never wins and equal values are the same bits, so the peak
// of a block does not depend on the order its samples are visited in.
template <typename Frames, typename Bits>
ZELVO_INLINE void raisePeak(Frames& peak, const Frames& x)
{
    const Frames magnitude = reinterpret_cast<Frames>(reinterpret_cast<Bits>(x) & 0x7fffffff);
    peak = magnitude > peak ? magnitude : peak;
}

// Adds one channel of a voice into the output and returns the channel's
// peak. Into an output that holds nothing yet (`first`), 0 + x is written:
// exactly what adding to a cleared output gives, -0 coming out as +0.
template <bool first, typename Frames, typename Bits>
ZELVO_INLINE float mixRuns(int count, const float* voice, float* output)
{
    constexpr int lanes = sizeof(Frames) / sizeof(float);
    Frames peakA = {};
    Frames peakB = {};
    int k = 0;
    for (; k + 2 * lanes <= count; k += 2 * lanes) {
        Frames a;
        Frames b;
        loadFrames(a, voice + k);
        loadFrames(b, voice + k + lanes);
        if (first) {
            storeFrames(output + k, 0.0f + a);
            storeFrames(output + k + lanes, 0.0f + b);
        } else {
            Frames mixedA;
            Frames mixedB;
            loadFrames(mixedA, output + k);
            loadFrames(mixedB, output + k + lanes);
            storeFrames(output + k, mixedA + a);
            storeFrames(output + k + lanes, mixedB + b);
        }
        raisePeak<Frames, Bits>(peakA, a);
        raisePeak<Frames, Bits>(peakB, b);
    }
    raisePeak<Frames, Bits>(peakA, peakB);
    float peak = 0.0f;
    for (int lane = 0; lane < lanes; lane++) peak = std::max(peak, peakA[lane]);
    for (; k < count; k++) {
        const float x = voice[k];
        output[k] = first ? 0.0f + x : output[k] + x;
        peak = std::max(peak, std::fabs(x));
    }
    return peak;
}

// `first`: the output holds nothing yet, see mixRuns.
#ifdef ZELVO_AVX2_COPY
__attribute__((target("avx2"))) float mixChannelAvx2(int count, const float* voice, float* output, bool first)
{
    return first ? mixRuns<true, Frames8, Bits8>(count, voice, output)
                 : mixRuns<false, Frames8, Bits8>(count, voice, output);
}
#endif

float mixChannelBaseline(int count, const float* voice, float* output, bool first)
{
    return first ? mixRuns<true, Frames4, Bits4>(count, voice, output)
                 : mixRuns<false, Frames4, Bits4>(count, voice, output);
}

// A releasing voice whose block peaked at this is handed back.
bool isSilent(float peak)
{
    return !(static_cast<double>(peak) >= kSilenceThreshold);
}

void clearChannels(int count, float** outputs, int channels)
{
    for (int j = 0; j < channels; j++) std::fill_n(outputs[j], count, 0.0f);
}

// Whether an output shares memory with an input or with another output:
// either way a voice's channel written as 0 + x would overwrite what an
// earlier channel left there.
bool sharesMemory(int count, float** inputs, int inputCount, float** outputs, int outputCount)
{
    for (int j = 0; j < outputCount; j++) {
        for (int c = 0; inputs != nullptr && c < inputCount; c++) {
            if (framesOverlap(inputs[c], outputs[j], count)) return true;
        }
        for (int k = j + 1; k < outputCount; k++) {
            if (framesOverlap(outputs[k], outputs[j], count)) return true;
        }
    }
    return false;
}

}  // namespace

mydsp_poly::mydsp_poly(dsp* prototype, int voices, bool control, bool group)
    : dsp_voice_group(prototype, &mydsp_poly::panic, control, group), dsp_poly(prototype), currentDate(0)
{
    prepareDiagnosticLines();
    if (voices > 0) voiceTable.reserve(static_cast<size_t>(voices));
    for (int i = 0; i < voices; i++) {
        std::unique_ptr<dsp> copy(innerDsp->clone());
        voiceTable.push_back(new dsp_voice(copy.release()));
    }

    // The destructor does not run for a constructor that throws: release the
    // mix buffers here if anything after them fails.
    mixBuffers.assign(static_cast<size_t>(getNumOutputs()), nullptr);
    try {
        for (float*& buffer : mixBuffers) buffer = new float[kMixBufferFrames];
        sliceInputs.assign(static_cast<size_t>(getNumInputs()), nullptr);
        sliceOutputs.assign(mixBuffers.size(), nullptr);
        if (!voiceTable.empty()) buildGroupControls();
        voiceLanes = VoiceLanes::forVoices(voiceTable, kMixBufferFrames, manageVoices);
    } catch (...) {
        releaseMixBuffers();
        throw;
    }
}

void mydsp_poly::buildGroupControls()
{
    // The group controls live in a copy of the first voice's controls
    // rebuilt from its JSON description (proxy_dsp): the group gets the
    // voice's very layout, paths and ranges, with zones of its own that no
    // voice renders from, and so a host write to a group control touches no
    // voice until the pairing copies it. Pairing walks that copy first so its
    // zones become the masters and every voice's zones their mirrors; note
    // controls (gate, freq, gain) are never paired, as each voice's note sets
    // them.
    groupProcessor = new proxy_dsp(static_cast<decorator_dsp*>(voiceTable[0]));
    groupProcessor->buildUserInterface(&groupControls);
    for (dsp_voice* voice : voiceTable) voice->buildUserInterface(&groupControls);
}

void mydsp_poly::panic(float value, void* data)
{
    if (value == 1.0f) static_cast<dsp_voice_group*>(data)->allNotesOff(true);
}

mydsp_poly::~mydsp_poly()
{
    releaseMixBuffers();
}

void mydsp_poly::releaseMixBuffers()
{
    for (float* buffer : mixBuffers) delete[] buffer;
}

void mydsp_poly::buildUserInterface(UI* ui)
{
    dsp_voice_group::buildUserInterface(ui);
}

void mydsp_poly::init(int sampleRate)
{
    if (voiceLanes) voiceLanes->returnStates();
    innerDsp->init(sampleRate);
    if (groupProcessor) groupProcessor->init(sampleRate);
    panicZone = 0.0f;
    for (dsp_voice* voice : voiceTable) voice->init(sampleRate);
}

void mydsp_poly::instanceInit(int sampleRate)
{
    instanceConstants(sampleRate);
    instanceResetUserInterface();
    instanceClear();
}

void mydsp_poly::instanceConstants(int sampleRate)
{
    if (voiceLanes) voiceLanes->returnStates();
    innerDsp->instanceConstants(sampleRate);
    if (groupProcessor) groupProcessor->instanceConstants(sampleRate);
    for (dsp_voice* voice : voiceTable) voice->instanceConstants(sampleRate);
}

void mydsp_poly::instanceResetUserInterface()
{
    innerDsp->instanceResetUserInterface();
    if (groupProcessor) groupProcessor->instanceResetUserInterface();
    panicZone = 0.0f;
    for (dsp_voice* voice : voiceTable) voice->instanceResetUserInterface();
}

void mydsp_poly::instanceClear()
{
    if (voiceLanes) voiceLanes->returnStates();
    innerDsp->instanceClear();
    if (groupProcessor) groupProcessor->instanceClear();
    for (dsp_voice* voice : voiceTable) voice->instanceClear();
}

dsp* mydsp_poly::clone()
{
    return new mydsp_poly(innerDsp->clone(), static_cast<int>(voiceTable.size()), manageVoices, groupMode);
}

void mydsp_poly::compute(int count, float** inputs, float** outputs)
{
    computeChannels(count, inputs, outputs, outputCount());
}

void mydsp_poly::computeChannels(int count, float** inputs, float** outputs, int channels)
{
    channels = std::max(0, std::min(channels, outputCount()));
    if (count <= kMixBufferFrames) {
        renderBlock(count, inputs, outputs, channels);
        return;
    }
    // Each slice is rendered exactly as a block of its own, so one long call
    // sounds and frees voices like the same frames sent as shorter blocks.
    for (int64_t offset = 0; offset < count; offset += kMixBufferFrames) {
        const int frames = static_cast<int>(std::min<int64_t>(kMixBufferFrames, count - offset));
        for (size_t j = 0; j < sliceInputs.size(); j++) sliceInputs[j] = inputs[j] + offset;
        for (size_t j = 0; j < sliceOutputs.size(); j++) sliceOutputs[j] = outputs[j] + offset;
        renderBlock(frames, sliceInputs.data(), sliceOutputs.data(), channels);
    }
}

void mydsp_poly::syncVoiceStates()
{
    if (voiceLanes) voiceLanes->syncProcessors();
}

void mydsp_poly::compute(double /*date*/, int count, float** inputs, float** outputs)
{
    compute(count, inputs, outputs);
}

void mydsp_poly::renderBlock(int count, float** inputs, float** outputs, int channels)
{
    // Host writes to the group controls and Panic land in their own zones;
    // carry the changed ones to the voices before they render.
    if (voiceTable.size() >= 2) groupControls.reflectChangedZones();
    // An empty block says nothing about a voice's level: it settles none.
    const bool settling = manageVoices && count > 0;

    // Voices go side by side in lanes first where the buffers allow, the rest
    // voice by voice after them: either way in voice order. Voices read the
    // inputs, so when the outputs share memory with them the outputs are
    // cleared first, as they always were.
    bool summing = false;
    if (lanesOn && voiceLanes) {
        if (rosterChanged) {
            voiceLanes->listVoices(manageVoices);
            rosterChanged = false;
        }
        const int inLanes = voiceLanes->render(count, inputs, inputCount(), outputs, channels);
        // The lanes keep these voices' peak levels.
        for (int i = 0; i < inLanes && settling; i++) {
            if (isSilent(voiceLanes->renderedPeak(i))) freeIfReleasing(voiceTable[voiceLanes->listedVoice(i)]);
        }
        summing = inLanes > 0 || sharesMemory(count, inputs, inputCount(), outputs, channels);
        if (summing && inLanes == 0) clearChannels(count, outputs, channels);
        for (int i = inLanes; i < voiceLanes->listedCount(); i++) {
            renderVoice(voiceTable[voiceLanes->listedVoice(i)], count, inputs, outputs, channels, settling,
                        summing);
        }
    } else {
        if (voiceLanes) voiceLanes->returnStates();
        summing = sharesMemory(count, inputs, inputCount(), outputs, channels);
        if (summing) clearChannels(count, outputs, channels);
        for (dsp_voice* voice : voiceTable) {
            if (manageVoices && voice->currentNote == kVoiceFree) continue;
            renderVoice(voice, count, inputs, outputs, channels, settling, summing);
        }
    }
    if (!summing) clearChannels(count, outputs, channels);
}

// Until a voice is summed (`summing`), the outputs start as the voice mixed,
// 0 + x written instead of added to a cleared block: the same bits, one pass
// fewer.
void mydsp_poly::renderVoice(dsp_voice* voice, int count, float** inputs, float** outputs, int channels,
                             bool settling, bool& summing)
{
    float** mix = mixBuffers.data();
    const auto mixChannel = ZELVO_RENDER_COPY(mixChannelBaseline, mixChannelAvx2);
    voice->compute(count, inputs, mix);
    // The peak is the voice's own level, before mixing.
    float peak = 0.0f;
    for (int j = 0; j < channels; j++) {
        peak = std::max(peak, mixChannel(count, mix[j], outputs[j], !summing));
    }
    summing = true;
    if (settling) settleVoice(voice, peak);
}

void mydsp_poly::settleVoice(dsp_voice* voice, float peak)
{
    voice->peakLevel = peak;
    if (isSilent(peak)) freeIfReleasing(voice);
}

void mydsp_poly::freeIfReleasing(dsp_voice* voice)
{
    if (voice->currentNote != kVoiceReleasing) return;
    voice->currentNote = kVoiceFree;
    rosterChanged = true;
}

int mydsp_poly::claimVoice(int index)
{
    dsp_voice* voice = voiceTable[index];
    voice->instanceClear();
    if (voiceLanes) voiceLanes->voiceReset(index);
    voice->voiceDate = currentDate;
    currentDate++;
    voice->currentNote = 0;
    rosterChanged = true;
    return index;
}

int mydsp_poly::getFreeVoice()
{
    const int voices = static_cast<int>(voiceTable.size());
    for (int i = 0; i < voices; i++) {
        if (voiceTable[i]->currentNote == kVoiceFree) return claimVoice(i);
    }

    // No free voice: the oldest releasing voice goes first, else the oldest
    // playing one; on equal dates the lowest index.
    int releasing = -1;
    int playing = -1;
    for (int i = 0; i < voices; i++) {
        const dsp_voice* voice = voiceTable[i];
        int& candidate = voice->currentNote == kVoiceReleasing ? releasing : playing;
        if (candidate < 0 || voice->voiceDate < voiceTable[candidate]->voiceDate) candidate = i;
    }
    if (releasing >= 0) {
        writeStealLine("release", voiceTable[releasing]->voiceDate, currentDate, releasing);
        return claimVoice(releasing);
    }
    if (playing >= 0) {
        writeStealLine("playing", voiceTable[playing]->voiceDate, currentDate, playing);
        return claimVoice(playing);
    }
    return kVoiceUnavailable;
}

MapUI* mydsp_poly::keyOn(int /*channel*/, int pitch, int velocity)
{
    if (pitch < 0) return nullptr;  // no note: below 0 are the voice states
    if (voiceTable.empty()) {
        writeNotPolyphonicLine();
        return nullptr;
    }
    dsp_voice* voice = voiceTable[getFreeVoice()];
    voice->keyOn(pitch, static_cast<float>(velocity) * kVelocityScale, true);
    return voice;
}

void mydsp_poly::keyOff(int /*channel*/, int pitch, int /*velocity*/)
{
    if (pitch < 0) return;  // no note: it would match a free or releasing voice
    if (voiceTable.empty()) {
        writeNotPolyphonicLine();
        return;
    }
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(voiceTable.size()); i++) {
        const dsp_voice* voice = voiceTable[i];
        if (voice->currentNote != pitch) continue;
        if (oldest < 0 || voice->voiceDate < voiceTable[oldest]->voiceDate) oldest = i;
    }
    if (oldest < 0) {
        writePitchNotFoundLine(pitch);
        return;
    }
    voiceTable[oldest]->keyOff(false);
}

void mydsp_poly::ctrlChange(int /*channel*/, int controller, int /*value*/)
{
    if (controller == 123 || controller == 120) allNotesOff(false);
}
