/* The mixer effect's part of the link check (link_test.sh): every function
 * its C# binding and an app's registration step call. Linked with
 * link_test.c, never run. */
#include "zelvo_mixer.h"

struct EffectDefinition;
int ZelvoMixer_effectDefinitions(struct EffectDefinition*** definitions);

int zelvoLinkTestMixer(void)
{
    struct EffectDefinition** definitions = 0;
    int count = ZelvoMixer_effectDefinitions(&definitions);
    bool taken = ZelvoMixer_keyOn(1, 60, 100) && ZelvoMixer_keyOff(1, 60) && ZelvoMixer_allNotesOff(1, false);
    taken = taken && ZelvoMixer_keyOnAt(1, 48000, 62, 90) && ZelvoMixer_keyOffAt(1, 96000, 62);
    taken = taken && ZelvoMixer_allNotesOffAt(1, 144000, true);
    return count + ZelvoMixer_instanceCount(1) + taken;
}
