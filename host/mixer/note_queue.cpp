#include "host/mixer/note_queue.h"

static_assert((NoteQueue::kCapacity & (NoteQueue::kCapacity - 1)) == 0, "the capacity is a power of two");

NoteQueue::NoteQueue() : cells(new Cell[kCapacity])
{
    for (size_t i = 0; i < kCapacity; i++) cells[i].sequence.store(i, std::memory_order_relaxed);
}

// Each cell's sequence says whose turn it is: equal to a pusher's ticket when
// the cell is free for it, one more once its note is written and the
// consumer may take it, and a lap later when the consumer has emptied it.
bool NoteQueue::push(MixerNote note)
{
    uint64_t position = enqueued.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells[position & (kCapacity - 1)];
        const uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
        const int64_t lag = static_cast<int64_t>(sequence - position);
        if (lag == 0) {
            if (enqueued.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                note.ticket = position;
                cell.note = note;
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (lag < 0) {
            return false;  // the cell still holds a note a lap old: full
        } else {
            position = enqueued.load(std::memory_order_relaxed);
        }
    }
}

bool NoteQueue::pop(MixerNote& note)
{
    Cell& cell = cells[dequeued & (kCapacity - 1)];
    const uint64_t sequence = cell.sequence.load(std::memory_order_acquire);
    if (static_cast<int64_t>(sequence - (dequeued + 1)) < 0) return false;
    note = cell.note;
    cell.sequence.store(dequeued + kCapacity, std::memory_order_release);
    dequeued++;
    return true;
}
