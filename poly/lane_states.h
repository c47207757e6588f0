#pragma once

#include <cstdint>
#include <vector>

#include "dsp/frame_runs.h"
#include "generated/oscillator_step.h"

// The oscillator states of the voices the lanes render, one voice per slot in
// the order they are mixed, kept from block to block in the layout a group of
// lanes loads: each field of consecutive slots is one vector. A block loads
// and stores its groups with a few vector moves instead of visiting every
// voice's processor; the same layout serves four and eight lanes.
class LaneStates {
public:
    // The widest group any copy of the lanes loads.
    static constexpr int kWidestGroup = 8;

    // Room for `voices` slots, rounded up to whole groups of the widest copy.
    explicit LaneStates(int voices);

    void set(int slot, const oscillator::Chain<float>& chain)
    {
        fields[kGain][slot] = chain.gain;
        fields[kFreq][slot] = chain.freq;
        fields[kPhase][slot] = chain.phase;
        fields[kGainTarget][slot] = chain.gainTarget;
        fields[kFreqTarget][slot] = chain.freqTarget;
        fields[kPeriod][slot] = chain.period;
    }

    oscillator::Chain<float> get(int slot) const
    {
        return {fields[kGain][slot],       fields[kFreq][slot],       fields[kPhase][slot],
                fields[kGainTarget][slot], fields[kFreqTarget][slot], fields[kPeriod][slot]};
    }

    // The controls a slot's targets were worked out from, as they were read.
    void setControls(int slot, float volume, float freq)
    {
        fields[kVolume][slot] = volume;
        fields[kFreqControl][slot] = freq;
    }

    // A target and the control it was worked out from.
    void setGainTarget(int slot, float volume, float target)
    {
        fields[kVolume][slot] = volume;
        fields[kGainTarget][slot] = target;
    }

    void setFreqTarget(int slot, float freq, float target)
    {
        fields[kFreqControl][slot] = freq;
        fields[kFreqTarget][slot] = target;
    }

    // Whether the controls hold the very bits the slot's targets came from.
    bool sameVolume(int slot, float volume) const
    {
        return oscillator::OneLane::sameBits(volume, fields[kVolume][slot]);
    }

    bool sameFreq(int slot, float freq) const
    {
        return oscillator::OneLane::sameBits(freq, fields[kFreqControl][slot]);
    }

    bool sameControls(int slot, float volume, float freq) const
    {
        return sameVolume(slot, volume) && sameFreq(slot, freq);
    }

    // Each slot's peak over the block rendered last, written by the lanes.
    float* peaks() { return fields[kPeak].data(); }
    float peak(int slot) const { return fields[kPeak][slot]; }

    void copySlot(int to, const LaneStates& from, int slot)
    {
        for (int f = 0; f < kFields; f++) fields[f][to] = from.fields[f][slot];
    }

    // Slots [base, base + used) into lanes 0 to used - 1, the block's start:
    // a smoother that is not finite restarts from rest (+0), as a voice alone
    // restarts it. Lanes from `used` on hold a silent voice at rest, its phase
    // parked inside the cycle so it never sends a frame down the wrapping path.
    template <typename Ops>
    ZELVO_INLINE void load(oscillator::Chain<typename Ops::V>& group, int base, int used) const
    {
        using V = typename Ops::V;
        using B = typename Ops::B;
        loadFrames(group.gain, fields[kGain].data() + base);
        loadFrames(group.freq, fields[kFreq].data() + base);
        loadFrames(group.phase, fields[kPhase].data() + base);
        loadFrames(group.gainTarget, fields[kGainTarget].data() + base);
        loadFrames(group.freqTarget, fields[kFreqTarget].data() + base);
        loadFrames(group.period, fields[kPeriod].data() + base);
        const V infinity = V{} + __builtin_inff();
        group.gain = Ops::keep(group.gain, oscillator::bitsAnd(group.gain, B{} + 0x7fffffff) < infinity);
        group.freq = Ops::keep(group.freq, oscillator::bitsAnd(group.freq, B{} + 0x7fffffff) < infinity);
        if (used < Ops::kLanes) {
            B lane;
            for (int i = 0; i < Ops::kLanes; i++) lane[i] = i;
            const B voice = lane < used;
            group.gain = Ops::keep(group.gain, voice);
            group.freq = Ops::keep(group.freq, voice);
            group.phase = voice ? group.phase : V{} + 0.5f;
            group.gainTarget = Ops::keep(group.gainTarget, voice);
            group.freqTarget = Ops::keep(group.freqTarget, voice);
            group.period = Ops::keep(group.period, voice);
        }
    }

    // What a block leaves of lanes 0 to used - 1 (the smoothers and the phase;
    // the targets and the period are the controls'), into their slots.
    template <typename V>
    ZELVO_INLINE void store(const oscillator::Chain<V>& group, int base, int used)
    {
        constexpr int lanes = sizeof(V) / sizeof(float);
        if (used == lanes) {
            storeFrames(fields[kGain].data() + base, group.gain);
            storeFrames(fields[kFreq].data() + base, group.freq);
            storeFrames(fields[kPhase].data() + base, group.phase);
            return;
        }
        for (int v = 0; v < used; v++) {
            fields[kGain][base + v] = group.gain[v];
            fields[kFreq][base + v] = group.freq[v];
            fields[kPhase][base + v] = group.phase[v];
        }
    }

private:
    enum Field { kGain, kFreq, kPhase, kGainTarget, kFreqTarget, kPeriod, kVolume, kFreqControl, kPeak, kFields };
    std::vector<float> fields[kFields];
};
