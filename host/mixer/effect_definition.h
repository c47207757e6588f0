#pragma once

#include "host/mixer/effect_interface.h"

// The parameter table of the definition, kMixerParameterCount records.
const EffectParameterDefinition* mixerParameters();

// The library's effects under the product's own name, for a static build that
// registers them itself: the same answer as UnityGetAudioEffectDefinitions.
extern "C" ZELVO_MIXER_DEFAULT_VISIBILITY int ZelvoMixer_effectDefinitions(EffectDefinition*** definitions);
