#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

class MixerEffect;

// The live effects, for routing note calls by Instance id.
//
// Note calls walk the slots without a lock: each marks the slot it reads
// (a count of callers inside it) before using the effect there. Removing an
// effect empties its slot and then waits until no caller is inside it, so a
// note call never reaches a freed effect. Adding and removing effects, and
// making and deleting their contexts, are serialised by one mutex (never
// taken on the audio thread or by a note call).
class EffectRegistry {
public:
    static constexpr size_t kMaxEffects = 1024;

    static EffectRegistry& instance();

    // Serialises the creation and deletion of effects and their contexts.
    std::mutex& lifecycle() { return lifecycleMutex; }

    // Under lifecycle(). False when every slot is taken.
    bool add(MixerEffect* effect);
    // Under lifecycle(). Returns once no note call still uses the effect.
    void remove(MixerEffect* effect);
    // Any thread: whether `effect` is a live effect of this library.
    bool contains(const void* effect) const;

    // Any thread. Calls take(effect) for every live effect holding `id`;
    // answers how many effects answered true.
    template <typename Take>
    int forEachHolding(int id, Take take);

private:
    struct Slot {
        std::atomic<MixerEffect*> effect{nullptr};
        std::atomic<int> callers{0};
    };
    Slot slots[kMaxEffects];
    std::atomic<size_t> used{0};  // slots from here on have never held an effect
    std::mutex lifecycleMutex;
};

#include "host/mixer/mixer_effect.h"

template <typename Take>
int EffectRegistry::forEachHolding(int id, Take take)
{
    int taken = 0;
    const size_t count = used.load(std::memory_order_seq_cst);
    for (size_t i = 0; i < count; i++) {
        Slot& slot = slots[i];
        // Empty slots are skipped without marking them, so a removal never
        // waits on callers that only pass by.
        if (slot.effect.load(std::memory_order_seq_cst) == nullptr) continue;
        slot.callers.fetch_add(1, std::memory_order_seq_cst);
        MixerEffect* effect = slot.effect.load(std::memory_order_seq_cst);
        if (effect != nullptr && effect->instance() == id && take(*effect)) taken++;
        slot.callers.fetch_sub(1, std::memory_order_seq_cst);
    }
    return taken;
}
