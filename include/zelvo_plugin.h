/*
 * Zelvo kavrel instrument: C interface of libZelvoPlugin_kavrel.so.
 *
 * A context holds one polyphonic instrument (six-channel ring modulator voices),
 * its parameter table and the staging buffers between the host's interleaved
 * blocks and the instrument's planar ones.
 *
 * Life cycle: Zelvo_contextNew once, Zelvo_contextInit before the first
 * Zelvo_process (again to change the sample rate), Zelvo_process once per
 * audio block, interleaved with parameter and note calls, Zelvo_delete once.
 *
 * Threads and real-time rules
 *  - The library starts no thread. What contexts share is written only by the
 *    first Zelvo_contextInit (the sine table), by Zelvo_contextNew and
 *    Zelvo_delete (one process-wide list, which every context's group
 *    controls join when it is made and leave when it is deleted: GUI::fGuiList
 *    in ui/gui.h), and, through an atomic counter, by a dropped diagnostic
 *    line.
 *  - All calls on one context must be serialised by the host: run them on one
 *    thread (normally the audio thread), or never let two overlap.
 *  - Different contexts may run on different threads at once: while some
 *    play on their audio threads (notes, parameters and Zelvo_process),
 *    another thread may create, initialise, play and delete others.
 *  - Zelvo_contextNew and Zelvo_delete allocate and free memory and touch that
 *    process-wide list, which no lock guards: call them from one thread at a
 *    time (e.g. the main thread), never from the audio callback.
 *  - Zelvo_contextInit fills the sine table the first time it runs in the
 *    process (a first call on another thread meanwhile waits for it) and
 *    never writes it again; it may run for different contexts on several
 *    threads at once. Call it outside the audio callback (the first call
 *    computes the whole table).
 *  - After Zelvo_contextNew, the audio-path functions (Zelvo_contextInit
 *    excepted) allocate nothing, lock nothing and never throw: they are safe
 *    to call from the audio callback.
 *  - No exception ever crosses this interface. A null context is ignored by
 *    every function; the getters then return 0.
 *  - The note functions may print diagnostic lines on standard output. A line
 *    that standard output cannot take at once (a full pipe, a stalled
 *    terminal) is dropped, never waited for; so is one for a standard output
 *    whose reader is gone. A terminal gets lines only if it was standard
 *    output when a context was created, and only while this process is in its
 *    foreground: a background job never writes one (which a terminal set to
 *    "stty tostop" would answer by stopping the process).
 */
#ifndef ZELVO_PLUGIN_H
#define ZELVO_PLUGIN_H

#include <stdbool.h>

#if defined(_WIN32)
#define ZELVO_API __declspec(dllexport)
#else
#define ZELVO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque instrument context. */
typedef struct ZelvoContext ZelvoContext;

/* Generator record of the sine table; exported for hosts that expect it. */
typedef struct mydspSIG0 mydspSIG0;

/* ---- Life cycle and audio ------------------------------------------------ */

/* The largest block size and voice count Zelvo_contextNew accepts. */
#define ZELVO_MAX_BLOCK_SIZE 1048576
#define ZELVO_MAX_VOICES 4096

/* Main thread. Creates a context for blocks of up to blockSize frames with
 * `voices` voices. Returns null when memory runs out, and for a blockSize
 * above ZELVO_MAX_BLOCK_SIZE or a voice count above ZELVO_MAX_VOICES. A
 * blockSize below 1 gives a context that processes nothing; a voice count
 * below 1 gives an instrument without voices and without parameters. */
ZELVO_API ZelvoContext* Zelvo_contextNew(int blockSize, int voices);

/* Main thread (or any thread serialised with the context), outside the audio
 * callback; other contexts may play meanwhile. (Re)initialises every voice at
 * sampleRate; the first call in the process also fills the sine table. */
ZELVO_API void Zelvo_contextInit(ZelvoContext* context, int sampleRate);

/* Audio thread. Processes the first min(frames, blockSize) interleaved frames
 * of `channels` channels from inBuffer into outBuffer (which may be the same
 * buffer). Host frames beyond that count are neither read nor written. Missing
 * instrument inputs are fed silence, surplus host channels are ignored on
 * input and silenced on output. A block of no frames frees no released voice
 * (it hears nothing); group writes and Panic still take effect at it. Null
 * buffers or a context without staging buffers: nothing happens. */
ZELVO_API void Zelvo_process(ZelvoContext* context, float* inBuffer, float* outBuffer, int frames, int channels);

/* Main thread. Destroys the context; null is ignored. */
ZELVO_API void Zelvo_delete(ZelvoContext* context);

/* Any thread serialised with the context. The rate of the last init, 0 before. */
ZELVO_API int Zelvo_getSampleRate(ZelvoContext* context);
/* Any thread serialised with the context. Always 6 for this instrument. */
ZELVO_API int Zelvo_getNumInputChannels(ZelvoContext* context);
ZELVO_API int Zelvo_getNumOutputChannels(ZelvoContext* context);

/* ---- Parameters (audio thread or any thread serialised with it) ---------- *
 * One voice:           0 "freq" 20..24000 Hz, 1 "volume" -96..0 dB.
 * Two or more voices:  0 "Panic" 0..1, 1 "freq" 20..24000 Hz, 2 "volume" -96..0 dB.
 * Values are stored as given (no clamping). An index outside the table is
 * ignored by the setter; the getters then return 0. */
ZELVO_API void Zelvo_setParameterValue(ZelvoContext* context, int index, float value);
ZELVO_API float Zelvo_getParameterValue(ZelvoContext* context, int index);
ZELVO_API float Zelvo_getParamMin(ZelvoContext* context, int index);
ZELVO_API float Zelvo_getParamMax(ZelvoContext* context, int index);

/* The table above, spelled out for hosts: the index of each parameter in a
 * context made with `voices` voices, or -1 where that context has no such
 * parameter (an index the setter ignores and the getters answer 0 for), and
 * the size of its table. Defined here, in the header: the library exports
 * nothing for them. */
typedef enum ZelvoParameter {
    ZELVO_PARAMETER_PANIC,
    ZELVO_PARAMETER_FREQ,
    ZELVO_PARAMETER_VOLUME
} ZelvoParameter;

static inline int Zelvo_parameterCount(int voices)
{
    return voices < 1 ? 0 : voices == 1 ? 2 : 3;
}

static inline int Zelvo_parameterIndex(int voices, ZelvoParameter parameter)
{
    if (voices < 1) return -1;
    switch (parameter) {
    case ZELVO_PARAMETER_PANIC: return voices == 1 ? -1 : 0;
    case ZELVO_PARAMETER_FREQ: return voices == 1 ? 0 : 1;
    case ZELVO_PARAMETER_VOLUME: return voices == 1 ? 1 : 2;
    }
    return -1;
}

/* ---- Notes (audio thread or any thread serialised with it) --------------- *
 * The channel is ignored. Pitch 69 sounds 440 Hz. The velocity is accepted but
 * this instrument ignores it: every note plays at the "volume" level. A pitch
 * below 0 is no note: Zelvo_keyOn and Zelvo_keyOff ignore it (no voice is
 * taken or released, no line is printed). Pitches above 127 are notes. */
ZELVO_API void Zelvo_keyOn(ZelvoContext* context, int channel, int pitch, int velocity);
ZELVO_API void Zelvo_keyOff(ZelvoContext* context, int channel, int pitch, int velocity);
/* Controllers 120 and 123 release every voice that holds a note, as
 * Zelvo_allNotesOff(false); others are ignored. */
ZELVO_API void Zelvo_ctrlChange(ZelvoContext* context, int channel, int controller, int value);
/* hard: every voice free at once; otherwise every voice that holds a note is
 * released and free voices stay free. The instrument has no envelope: a
 * released voice goes on sounding until it is taken for a new note or its
 * output stays below 0.0005 for a whole block of at least one frame (its input
 * falls silent), and is then freed. */
ZELVO_API void Zelvo_allNotesOff(ZelvoContext* context, bool hard);

/* ---- Table generator (not used by the instrument itself) ----------------- */
ZELVO_API mydspSIG0* newmydspSIG0(void);
ZELVO_API void deletemydspSIG0(mydspSIG0* generator);

#ifdef __cplusplus
}
#endif

#endif /* ZELVO_PLUGIN_H */
