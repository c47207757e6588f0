// The ZelvoMixer_* functions: note calls routed by Instance id to every live
// effect holding it. Any thread; nothing here allocates, locks or waits.
#include "zelvo_mixer.h"

#include "host/mixer/effect_registry.h"
#include "host/mixer/mixer_parameters.h"

namespace {

// Hands the note to every live effect holding `instance`: true when at least
// one queue took it. Ids no effect can hold reach nothing.
bool send(int instance, const MixerNote& note) noexcept
{
    if (instance <= 0 || instance > kMaxInstance) return false;
    return EffectRegistry::instance().forEachHolding(instance, [&](MixerEffect& effect) {
        return effect.send(note);
    }) > 0;
}

MixerNote note(MixerNote::Kind kind, int pitch, int amount)
{
    MixerNote made;
    made.kind = kind;
    made.pitch = pitch;
    made.amount = amount;
    return made;
}

MixerNote timed(MixerNote made, uint64_t dspTick)
{
    made.timed = true;
    made.tick = dspTick;
    return made;
}

}  // namespace

extern "C" {

ZELVO_MIXER_API bool ZelvoMixer_keyOn(int instance, int pitch, int velocity)
{
    return send(instance, note(MixerNote::Kind::keyOn, pitch, velocity));
}

ZELVO_MIXER_API bool ZelvoMixer_keyOff(int instance, int pitch)
{
    return send(instance, note(MixerNote::Kind::keyOff, pitch, 0));
}

ZELVO_MIXER_API bool ZelvoMixer_allNotesOff(int instance, bool hard)
{
    return send(instance, note(MixerNote::Kind::allNotesOff, 0, hard ? 1 : 0));
}

ZELVO_MIXER_API bool ZelvoMixer_keyOnAt(int instance, uint64_t dspTick, int pitch, int velocity)
{
    return send(instance, timed(note(MixerNote::Kind::keyOn, pitch, velocity), dspTick));
}

ZELVO_MIXER_API bool ZelvoMixer_keyOffAt(int instance, uint64_t dspTick, int pitch)
{
    return send(instance, timed(note(MixerNote::Kind::keyOff, pitch, 0), dspTick));
}

ZELVO_MIXER_API bool ZelvoMixer_allNotesOffAt(int instance, uint64_t dspTick, bool hard)
{
    return send(instance, timed(note(MixerNote::Kind::allNotesOff, 0, hard ? 1 : 0), dspTick));
}

ZELVO_MIXER_API int ZelvoMixer_instanceCount(int instance)
{
    if (instance <= 0 || instance > kMaxInstance) return 0;
    return EffectRegistry::instance().forEachHolding(instance, [](MixerEffect&) { return true; });
}

}  // extern "C"
