#include "host/mixer/effect_registry.h"

#include <thread>

namespace {

// Initialised before any code runs (its members' constructors are all
// constant), so the first call from the audio thread takes no guard.
EffectRegistry registry;

}  // namespace

EffectRegistry& EffectRegistry::instance()
{
    return registry;
}

bool EffectRegistry::add(MixerEffect* effect)
{
    for (size_t i = 0; i < kMaxEffects; i++) {
        if (slots[i].effect.load(std::memory_order_seq_cst) != nullptr) continue;
        slots[i].effect.store(effect, std::memory_order_seq_cst);
        if (i >= used.load(std::memory_order_seq_cst)) used.store(i + 1, std::memory_order_seq_cst);
        return true;
    }
    return false;
}

void EffectRegistry::remove(MixerEffect* effect)
{
    const size_t count = used.load(std::memory_order_seq_cst);
    for (size_t i = 0; i < count; i++) {
        Slot& slot = slots[i];
        if (slot.effect.load(std::memory_order_seq_cst) != effect) continue;
        slot.effect.store(nullptr, std::memory_order_seq_cst);
        // A caller that saw the effect is inside for one queue push at most.
        while (slot.callers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
        return;
    }
}

bool EffectRegistry::contains(const void* effect) const
{
    if (effect == nullptr) return false;
    const size_t count = used.load(std::memory_order_seq_cst);
    for (size_t i = 0; i < count; i++) {
        if (slots[i].effect.load(std::memory_order_seq_cst) == effect) return true;
    }
    return false;
}
