// The C entry points of libZelvoPlugin_kavrel.so. Every function catches
// everything: no exception may unwind into the host. A null context is ignored
// everywhere; the getters then answer 0.
#include "zelvo_plugin.h"

#include <exception>
#include <new>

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

// Runs body on the context, or answers fallback for a null context or when
// anything is thrown.
template <typename Result, typename Body>
Result guarded(ZelvoContext* context, Result fallback, Body body) noexcept
{
    if (context == nullptr) return fallback;
    try {
        return body(*contextOf(context));
    } catch (...) {
        return fallback;
    }
}

template <typename Body>
void guarded(ZelvoContext* context, Body body) noexcept
{
    if (context == nullptr) return;
    try {
        body(*contextOf(context));
    } catch (...) {
    }
}

}  // namespace

extern "C" {

ZELVO_API ZelvoContext* Zelvo_contextNew(int blockSize, int voices)
{
    // This thread's exception state exists before the first allocation that
    // could fail (a runtime linked into the plug-in makes it on first use).
    volatile int throwing = std::uncaught_exceptions();  // a pure call, kept by the volatile
    (void)throwing;
    if (blockSize > ZELVO_MAX_BLOCK_SIZE || voices > ZELVO_MAX_VOICES) return nullptr;
    try {
        return handleOf(new unitypolydsp(blockSize, voices));
    } catch (...) {
        return nullptr;
    }
}

ZELVO_API void Zelvo_contextInit(ZelvoContext* context, int sampleRate)
{
    guarded(context, [=](unitypolydsp& c) { c.init(sampleRate); });
}

ZELVO_API void Zelvo_process(ZelvoContext* context, float* inBuffer, float* outBuffer, int frames, int channels)
{
    guarded(context, [=](unitypolydsp& c) { c.unityProcess(inBuffer, outBuffer, frames, channels, channels); });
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
    return guarded(context, 0, [](unitypolydsp& c) { return c.getSampleRate(); });
}

ZELVO_API int Zelvo_getNumInputChannels(ZelvoContext* context)
{
    return guarded(context, 0, [](unitypolydsp& c) { return c.getNumInputs(); });
}

ZELVO_API int Zelvo_getNumOutputChannels(ZelvoContext* context)
{
    return guarded(context, 0, [](unitypolydsp& c) { return c.getNumOutputs(); });
}

ZELVO_API void Zelvo_setParameterValue(ZelvoContext* context, int index, float value)
{
    guarded(context, [=](unitypolydsp& c) { c.parameterTable.setParamValue(index, value); });
}

ZELVO_API float Zelvo_getParameterValue(ZelvoContext* context, int index)
{
    return guarded(context, 0.0f, [=](unitypolydsp& c) { return c.parameterTable.getParamValue(index); });
}

ZELVO_API float Zelvo_getParamMin(ZelvoContext* context, int index)
{
    return guarded(context, 0.0f, [=](unitypolydsp& c) { return c.parameterTable.getParamMin(index); });
}

ZELVO_API float Zelvo_getParamMax(ZelvoContext* context, int index)
{
    return guarded(context, 0.0f, [=](unitypolydsp& c) { return c.parameterTable.getParamMax(index); });
}

ZELVO_API void Zelvo_keyOn(ZelvoContext* context, int channel, int pitch, int velocity)
{
    guarded(context, [=](unitypolydsp& c) { c.instrument()->keyOn(channel, pitch, velocity); });
}

ZELVO_API void Zelvo_keyOff(ZelvoContext* context, int channel, int pitch, int velocity)
{
    guarded(context, [=](unitypolydsp& c) { c.instrument()->keyOff(channel, pitch, velocity); });
}

ZELVO_API void Zelvo_ctrlChange(ZelvoContext* context, int channel, int controller, int value)
{
    guarded(context, [=](unitypolydsp& c) { c.instrument()->ctrlChange(channel, controller, value); });
}

ZELVO_API void Zelvo_allNotesOff(ZelvoContext* context, bool hard)
{
    guarded(context, [=](unitypolydsp& c) { c.instrument()->allNotesOff(hard); });
}

ZELVO_API mydspSIG0* newmydspSIG0(void)
{
    return new (std::nothrow) mydspSIG0();
}

ZELVO_API void deletemydspSIG0(mydspSIG0* generator)
{
    delete generator;
}

}  // extern "C"
