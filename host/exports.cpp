// The C entry points of libZelvoPlugin_kavrel.so. Every function catches
// everything: no exception may unwind into the host.
#include "zelvo_plugin.h"

#include "generated/mydsp.h"

extern "C" {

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
