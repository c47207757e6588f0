#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hosted_effect.h"
#include "reference_effect.h"

// Effects driven the way the mixer drives them, each beside its reference:
// every note and parameter call goes to both, every block runs on both at
// the session's DSP clock, and every output sample is compared bit for bit
// (a difference fails the calling test, naming effect, block and sample).
class MixerSession {
public:
    MixerSession(uint32_t sampleRate, uint32_t blockSize, int channels);

    // A new effect in the mixer; answers its index in the session.
    int add();
    void release(int effect);
    void setParameter(int effect, int index, float value);
    void reset(int effect);

    // The note calls; each expects the answer the routing rules give.
    bool keyOn(int id, int pitch, int velocity);
    bool keyOff(int id, int pitch);
    bool allNotesOff(int id, bool hard);
    bool keyOnAt(int id, uint64_t tick, int pitch, int velocity);
    bool keyOffAt(int id, uint64_t tick, int pitch);
    bool allNotesOffAt(int id, uint64_t tick, bool hard);

    // One block of `length` frames on every live effect at the current clock,
    // which then advances by `length`; in place when asked.
    void block(uint32_t length, uint32_t flags = kPlaying, bool inPlace = false);
    // Frames in which no effect runs (bypassed), while the clock goes on.
    void bypass(uint64_t frames) { tick += frames; }
    // The clock does not advance: the mixer is paused.
    void pausedBlock(uint32_t length);

    uint64_t clock() const { return tick; }
    const MixerFigures& figures() const { return counted; }
    // The last block's output of an effect, and how many of its samples
    // were not zero.
    const std::vector<float>& output(int effect) const { return effects.at(effect)->output; }
    long soundingSamples(int effect) const;

private:
    struct Pair {
        Pair(uint32_t sampleRate, uint32_t blockSize)
            : hosted(new HostedEffect(sampleRate, blockSize)),
              reference(static_cast<int>(sampleRate), static_cast<int>(blockSize))
        {
        }
        std::unique_ptr<HostedEffect> hosted;
        ReferenceEffect reference;
        std::vector<float> output;
        bool live = true;
    };
    bool send(int id, const SentNote& note, bool taken);
    void run(Pair& pair, int index, uint32_t length, uint64_t at, uint32_t flags, bool inPlace);

    uint32_t sampleRate;
    uint32_t blockSize;
    int channels;
    uint64_t tick = 0;
    long blockNumber = 0;
    std::vector<std::unique_ptr<Pair>> effects;
    MixerFigures counted;
};
