#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "host/mixer/effect_interface.h"
#include "host/mixer/mixer_parameters.h"
#include "host/mixer/note_queue.h"

class unitypolydsp;

// One "Zelvo Kavrel" effect in a mixer: a plain instrument context of
// kMixerVoices voices, the parameter writes and notes waiting for its next
// block, and the Instance id that routes notes to it.
//
// Threads: process runs on the mixer's audio thread; the parameter, reset and
// note calls may come from any thread at the same time, and only store into
// atomics or push onto the lock-free queue.
class MixerEffect {
public:
    // Throws std::bad_alloc; blockSize and sampleRate are already checked.
    MixerEffect(int blockSize, int sampleRate);
    ~MixerEffect();
    MixerEffect(const MixerEffect&) = delete;
    MixerEffect& operator=(const MixerEffect&) = delete;

    // Audio thread. Allocates nothing, locks nothing, never waits.
    void process(const EffectState& state, float* in, float* out, uint32_t length, int channels);

    // Any thread. Indices 0..kPlainParameterCount-1 are stored as given and
    // applied at the next block; Instance is rounded and clamped at once.
    // False for other indices.
    bool setParameter(int index, float value);
    bool getParameter(int index, float& value) const;
    int instance() const { return instanceId.load(std::memory_order_seq_cst); }

    // Any thread. False when the queue is full.
    bool send(const MixerNote& note) { return queue.push(note); }

    // Any thread. At the start of the next block, the notes sent before this
    // call are discarded and every voice is freed.
    void reset();

private:
    void startBlock();
    void takeWaitingNotes(uint64_t discardBelow);
    uint32_t gatherDue(uint64_t firstTick, uint32_t length);
    void apply(const MixerNote& note);

    std::unique_ptr<unitypolydsp> context;
    uint32_t blockSize;

    std::atomic<float> written[kPlainParameterCount];
    std::atomic<uint32_t> writtenMask{0};  // bit i: index i written since the last block
    std::atomic<int> instanceId{kDefaultInstance};

    NoteQueue queue;
    // The last reset request: the queue ticket below which notes are
    // discarded (high bits) and a request count (low bits), in one word so
    // the audio thread reads both at once.
    std::atomic<uint64_t> resetRequest{0};
    uint64_t resetsSeen = 0;

    // Audio thread only: the notes taken from the queue whose frame has not
    // come, in the order sent, and the ones due in the current block.
    struct DueNote {
        uint32_t frame;
        MixerNote note;
    };
    std::unique_ptr<MixerNote[]> waiting;
    size_t waitingCount = 0;
    std::unique_ptr<DueNote[]> due;
};
