#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "plugin_api.h"

// One instrument call, recorded on any thread and made later on the audio
// thread, as the Unity package queues them.
struct InstrumentEvent {
    enum class Kind { noteOn, noteOff, controlChange, allNotesOff, setParameter };
    Kind kind;
    int number;  // pitch, controller or parameter index
    int amount;  // velocity, controller value, or 1 for a hard all-notes-off
    float value;  // parameter value

    void applyTo(const ZelvoPluginApi& api, ZelvoContext* context) const
    {
        switch (kind) {
        case Kind::noteOn: api.Zelvo_keyOn(context, 0, number, amount); break;
        case Kind::noteOff: api.Zelvo_keyOff(context, 0, number, amount); break;
        case Kind::controlChange: api.Zelvo_ctrlChange(context, 0, number, amount); break;
        case Kind::allNotesOff: api.Zelvo_allNotesOff(context, amount != 0); break;
        case Kind::setParameter: api.Zelvo_setParameterValue(context, number, value); break;
        }
    }
};

// The Unity package's event queue in C++: fixed capacity, any number of
// producers, one consumer (the audio thread), nothing allocated after
// construction and nobody waiting. Each slot's sequence number says whose
// turn it is: a producer claims a position with one compare-and-swap, writes
// the slot, then publishes it; the consumer takes it and hands the slot back
// one lap later. A producer that finds the queue full drops the event.
template <size_t Capacity>
class EventQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "the capacity is a power of two");

public:
    EventQueue()
    {
        for (size_t i = 0; i < Capacity; i++) slots[i].sequence.store(i, std::memory_order_relaxed);
    }

    // Any thread. False when the queue is full: the event is dropped.
    bool tryEnqueue(const InstrumentEvent& event)
    {
        uint64_t position = enqueuePosition.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = slots[position & (Capacity - 1)];
            const int64_t lag =
                static_cast<int64_t>(slot.sequence.load(std::memory_order_acquire) - position);
            if (lag == 0) {
                if (enqueuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    slot.event = event;
                    slot.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                return false;  // the slot still holds the event of the previous lap
            } else {
                position = enqueuePosition.load(std::memory_order_relaxed);
            }
        }
    }

    // The consumer only: makes the waiting calls in queue order, at most one
    // capacity's worth, and returns how many there were.
    int drainTo(const ZelvoPluginApi& api, ZelvoContext* context)
    {
        int applied = 0;
        while (applied < static_cast<int>(Capacity)) {
            Slot& slot = slots[dequeuePosition & (Capacity - 1)];
            if (slot.sequence.load(std::memory_order_acquire) != dequeuePosition + 1) break;
            const InstrumentEvent event = slot.event;
            slot.sequence.store(dequeuePosition + Capacity, std::memory_order_release);
            dequeuePosition++;
            event.applyTo(api, context);
            applied++;
        }
        return applied;
    }

private:
    struct Slot {
        std::atomic<uint64_t> sequence;
        InstrumentEvent event;
    };

    Slot slots[Capacity];
    std::atomic<uint64_t> enqueuePosition{0};
    uint64_t dequeuePosition = 0;
};
