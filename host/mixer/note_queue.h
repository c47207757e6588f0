#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// One note call as an effect keeps it until its frame comes.
struct MixerNote {
    enum class Kind : uint8_t { keyOn, keyOff, allNotesOff };
    Kind kind = Kind::keyOn;
    bool timed = false;  // lands at `tick`; otherwise at frame 0 of the next block
    int pitch = 0;
    int amount = 0;  // velocity, or 1 for a hard all-notes-off
    uint64_t tick = 0;
    uint64_t ticket = 0;  // the queue's count of notes sent before this one
};

// A fixed-capacity queue of notes: any number of threads push, the audio
// thread alone pops. Lock-free on both sides: a push never waits for the
// audio thread, and a full queue refuses the note instead of waiting.
class NoteQueue {
public:
    static constexpr size_t kCapacity = 4096;  // a power of two

    NoteQueue();

    // Any thread. False when the queue is full.
    bool push(MixerNote note);
    // The audio thread. False when no note is waiting.
    bool pop(MixerNote& note);
    // Any thread. Tickets below this belong to notes already sent.
    uint64_t sent() const { return enqueued.load(std::memory_order_seq_cst); }

private:
    struct Cell {
        std::atomic<uint64_t> sequence;
        MixerNote note;
    };
    std::unique_ptr<Cell[]> cells;
    std::atomic<uint64_t> enqueued{0};
    uint64_t dequeued = 0;  // the audio thread's own
};
