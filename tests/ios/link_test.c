/* A small iOS program that calls every function of the plug-in's C
 * interface, for the link check (link_test.sh): it is linked against the
 * archive and the stubs, never run. */
#include "zelvo_plugin.h"

int main(void)
{
    float in[2 * 64] = {0};
    float out[2 * 64] = {0};
    ZelvoContext* context = Zelvo_contextNew(64, 8);
    Zelvo_contextInit(context, 48000);
    Zelvo_setParameterValue(context, 1, Zelvo_getParamMin(context, 1) + Zelvo_getParamMax(context, 1) / 2);
    Zelvo_keyOn(context, 0, 60, 100);
    Zelvo_ctrlChange(context, 0, 7, 90);
    Zelvo_process(context, in, out, 64, Zelvo_getNumInputChannels(context) + Zelvo_getNumOutputChannels(context) - 10);
    Zelvo_keyOff(context, 0, 60, 0);
    Zelvo_allNotesOff(context, true);
    int result = Zelvo_getSampleRate(context) + (int)Zelvo_getParameterValue(context, 1);
    Zelvo_delete(context);
    deletemydspSIG0(newmydspSIG0());
    return result == 0;
}
