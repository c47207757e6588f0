/*
 * Zelvo kavrel instrument as a Unity Audio Mixer effect: C interface of
 * libAudioPluginZelvoKavrel.so (AudioPluginZelvoKavrel.dll, the macOS bundle).
 *
 * The library offers one mixer effect, "Zelvo Kavrel". Each instance in a
 * mixer owns one instrument of 8 voices and carries an "Instance" parameter:
 * a whole number 0..1000 (default 1; 0 reaches nothing). The functions below
 * send notes to every live instance whose Instance equals the id given.
 *
 * Threads and real-time rules
 *  - The mixer's audio thread runs the effect's process callback. It
 *    allocates nothing, takes no lock and never waits: notes reach it through
 *    one lock-free queue per instance.
 *  - Every function below may be called from any thread (script threads, the
 *    main thread, several at once), also while blocks run, while an Instance
 *    moves and while instances are created and released. None allocates,
 *    blocks on the audio thread or waits for a block.
 *  - Instances are created and released by the mixer (create/release may
 *    allocate). The library serialises them itself; a release waits until no
 *    call below still touches that instance, so a call never reaches a freed
 *    one.
 *  - No exception crosses this interface.
 *
 * Routing
 *  - A call goes to every live instance whose Instance equals `instance` and
 *    answers true when at least one took it. It answers false for an id no
 *    live instance holds (0, negative and above 1000 included) and when every
 *    instance holding it has a full queue (4096 waiting notes).
 *  - Moving an instance's Instance moves it at once: the old id stops reaching
 *    it; notes it already took still play.
 *
 * Timing
 *  - ZelvoMixer_keyOn, _keyOff and _allNotesOff land at the first frame of the
 *    next block the instance processes.
 *  - The ...At forms land on frame dspTick - currdsptick of the block that
 *    holds dspTick, on the clock of AudioSettings.dspTime x outputSampleRate.
 *    A tick already passed lands at the first frame of the next block; it is
 *    never dropped. Notes on one frame apply in the order sent.
 *  - Resetting an instance discards the notes sent to it before the reset and
 *    frees every voice.
 */
#ifndef ZELVO_MIXER_H
#define ZELVO_MIXER_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#define ZELVO_MIXER_API __declspec(dllexport)
#else
#define ZELVO_MIXER_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Any thread. Starts `pitch` (69 sounds 440 Hz) at frame 0 of the next block. */
ZELVO_MIXER_API bool ZelvoMixer_keyOn(int instance, int pitch, int velocity);
/* Any thread. Releases `pitch` at frame 0 of the next block. */
ZELVO_MIXER_API bool ZelvoMixer_keyOff(int instance, int pitch);
/* Any thread. hard: every voice free at once; otherwise every held note released. */
ZELVO_MIXER_API bool ZelvoMixer_allNotesOff(int instance, bool hard);
/* Any thread. As above, at DSP tick dspTick (frames since the audio system started). */
ZELVO_MIXER_API bool ZelvoMixer_keyOnAt(int instance, uint64_t dspTick, int pitch, int velocity);
ZELVO_MIXER_API bool ZelvoMixer_keyOffAt(int instance, uint64_t dspTick, int pitch);
ZELVO_MIXER_API bool ZelvoMixer_allNotesOffAt(int instance, uint64_t dspTick, bool hard);
/* Any thread. How many live instances hold the id `instance` now (0 for ids no
 * instance can hold). */
ZELVO_MIXER_API int ZelvoMixer_instanceCount(int instance);

#ifdef __cplusplus
}
#endif

#endif /* ZELVO_MIXER_H */
