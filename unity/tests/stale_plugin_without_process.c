/* A plug-in of the package's name from another version that has every entry
 * point the binding calls but Zelvo_process: it makes, initialises and
 * answers for an instrument, and the first audio block would be the first
 * call to miss. */
#include <stdbool.h>
#include <stdlib.h>

void *Zelvo_contextNew(int blockSize, int voices)
{
    (void)blockSize;
    (void)voices;
    return malloc(1);
}

void Zelvo_contextInit(void *context, int sampleRate) { (void)context; (void)sampleRate; }
void Zelvo_delete(void *context) { free(context); }
int Zelvo_getSampleRate(void *context) { (void)context; return 0; }
int Zelvo_getNumInputChannels(void *context) { (void)context; return 6; }
int Zelvo_getNumOutputChannels(void *context) { (void)context; return 6; }
void Zelvo_setParameterValue(void *context, int index, float value) { (void)context; (void)index; (void)value; }
float Zelvo_getParameterValue(void *context, int index) { (void)context; (void)index; return 0.0f; }
float Zelvo_getParamMin(void *context, int index) { (void)context; (void)index; return 0.0f; }
float Zelvo_getParamMax(void *context, int index) { (void)context; (void)index; return 0.0f; }
void Zelvo_keyOn(void *context, int channel, int pitch, int velocity) { (void)context; (void)channel; (void)pitch; (void)velocity; }
void Zelvo_keyOff(void *context, int channel, int pitch, int velocity) { (void)context; (void)channel; (void)pitch; (void)velocity; }
void Zelvo_ctrlChange(void *context, int channel, int controller, int value) { (void)context; (void)channel; (void)controller; (void)value; }
void Zelvo_allNotesOff(void *context, bool hard) { (void)context; (void)hard; }
