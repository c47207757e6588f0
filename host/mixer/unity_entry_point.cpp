// The entry point the mixer looks up in every audio plug-in library it loads.
// Alone in its file: a static build whose getter is registered under the
// product's name leaves this one out, so two static plug-ins never both
// define it.
#include "host/mixer/effect_definition.h"

extern "C" ZELVO_MIXER_API int UnityGetAudioEffectDefinitions(EffectDefinition*** definitions)
{
    return ZelvoMixer_effectDefinitions(definitions);
}
