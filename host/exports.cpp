// The C entry points of libZelvoPlugin_kavrel.so. Every function catches
// everything: no exception may unwind into the host. A null context is ignored
// everywhere; the getters then answer 0.
#include "zelvo_plugin.h"

#include "generated/mydsp.h"
#include "host/unitypolydsp.h"

namespace {

// The host only ever sees the opaque handle.
unitypolydsp* contextOf(ZelvoContext* context)
{
    return reinterpret_cast<unitypolydsp*>(context);
}

ZelvoContext* handleOf(unitypolydsp* context)
{
    return reinterpret_cast<ZelvoContext*>(context);
}

}  // namespace

extern "C" {

ZELVO_API ZelvoContext* Zelvo_contextNew(int blockSize, int voices)
{
    try {
        return handleOf(new unitypolydsp(blockSize, voices));
    } catch (...) {
        return nullptr;
    }
}

ZELVO_API void Zelvo_contextInit(ZelvoContext* context, int sampleRate)
{
    if (context == nullptr) return;
    try {
        contextOf(context)->init(sampleRate);
    } catch (...) {
    }
}

ZELVO_API void Zelvo_process(ZelvoContext* context, float* inBuffer, float* outBuffer, int frames, int channels)
{
    if (context == nullptr) return;
    try {
        contextOf(context)->unityProcess(inBuffer, outBuffer, frames, channels, channels);
    } catch (...) {
    }
}

ZELVO_API void Zelvo_delete(ZelvoContext* context)
{
    try {
        delete contextOf(context);
    } catch (...) {
    }
}

ZELVO_API int Zelvo_getSampleRate(ZelvoContext* context)
{
    if (context == nullptr) return 0;
    try {
        return contextOf(context)->getSampleRate();
    } catch (...) {
        return 0;
    }
}

ZELVO_API int Zelvo_getNumInputChannels(ZelvoContext* context)
{
    if (context == nullptr) return 0;
    try {
        return contextOf(context)->getNumInputs();
    } catch (...) {
        return 0;
    }
}

ZELVO_API int Zelvo_getNumOutputChannels(ZelvoContext* context)
{
    if (context == nullptr) return 0;
    try {
        return contextOf(context)->getNumOutputs();
    } catch (...) {
        return 0;
    }
}

ZELVO_API mydspSIG0* newmydspSIG0(void)
{
    try {
        return new mydspSIG0();
    } catch (...) {
        return nullptr;
    }
}

ZELVO_API void deletemydspSIG0(mydspSIG0* generator)
{
    delete generator;
}

}  // extern "C"
