#if UNITY_5_3_OR_NEWER
using System;
using System.Globalization;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Plays the "Zelvo Kavrel" effects of the Audio Mixer whose Instance
    /// parameter is one id: every live effect holding it hears each call.
    /// Scripts see no effect instance, only this id, so set Instance on the
    /// effect in the Audio Mixer window (default 1) and give it here.
    ///
    /// NoteOn, NoteOff and AllNotesOff land at the first frame of the next
    /// block the effect plays. The ...At calls land on the frame of their
    /// dspTime (AudioSettings.dspTime seconds), the tick
    /// round(dspTime x AudioSettings.outputSampleRate); a time already past
    /// lands at the first frame of the next block. Schedule at least one DSP
    /// buffer ahead for a note to land on its own frame.
    ///
    /// A call no effect takes answers false and logs why, once for each
    /// reason: no effect holds the id, the id is out of range, every effect
    /// holding it has a full queue, a time that is none. A call taken by two
    /// effects or more logs once that they share the id.
    ///
    /// As the target of a ZelvoMidiPlayer, it remembers, for each player
    /// (ZelvoEvent.Owner), the notes it has taken whose note-off it has not
    /// taken yet. A player's Stop (ZelvoEvent.Cancel) then releases each of
    /// them at its own frame or now, whichever is later: a note the player
    /// scheduled ahead starts and is released on one frame, in that order.
    /// The effect cannot take back what it was sent, so a note whose note-off
    /// was already scheduled ends there, at most Schedule Ahead later, and a
    /// released voice sounds on as on the component. Two players on one pitch
    /// share its voices: a release takes the oldest voice of the pitch.
    ///
    /// Threads: every member may be called from any thread, also while the
    /// mixer plays. The output rate is read from the engine on the threads
    /// that may read it (the main thread, where a script's Awake, Start or
    /// Update runs) and kept for the others, so make one timed call or build
    /// the instrument on the main thread first. A plain object: it holds no
    /// native resource and needs no Dispose.
    /// </summary>
    public sealed class ZelvoMixerInstrument : IZelvoEventTarget
    {
        /// <summary>
        /// The ids an effect's Instance can hold; 0 takes an effect off every
        /// script's reach.
        /// </summary>
        public const int MinInstance = 1;
        public const int MaxInstance = 1000;

        private enum Reason
        {
            Unloaded,
            OutOfRange,
            NoEffect,
            QueuesFull,
            NoTime,
            NoRate,
            NotANote,
            Shared,
        }

        // Off the engine's main thread the engine refuses to answer the output
        // rate; each thread finds out once.
        [ThreadStatic] private static bool rateUnreadable;

        private int outputRate;
        private int reported;  // one bit for each Reason already logged

        // The players' notes not yet released; made at a player's first
        // note. A call and its record happen under the lock, so a Stop on
        // another thread sees every note taken before it.
        private readonly object ownedLock = new object();
        private ZelvoMixerOwnedNotes owned;

        public ZelvoMixerInstrument(int instance)
        {
            Instance = instance;
            OutputRate();
        }

        public int Instance { get; private set; }

        /// <summary>
        /// The live effects whose Instance is this id now: 0 for none (or
        /// without the mixer library), above 1 where effects share it.
        /// </summary>
        public int InstanceCount
        {
            get {
                try {
                    return NativeMethods.ZelvoMixer_instanceCount(Instance);
                } catch (Exception e) when (IsUnloaded(e)) {
                    Report(Reason.Unloaded, e);
                    return 0;
                }
            }
        }

        public bool NoteOn(int pitch, int velocity = 100)
        {
            try {
                return Answer(NativeMethods.ZelvoMixer_keyOn(Instance, pitch, velocity));
            } catch (Exception e) when (IsUnloaded(e)) {
                return Report(Reason.Unloaded, e);
            }
        }

        public bool NoteOff(int pitch)
        {
            try {
                return Answer(NativeMethods.ZelvoMixer_keyOff(Instance, pitch));
            } catch (Exception e) when (IsUnloaded(e)) {
                return Report(Reason.Unloaded, e);
            }
        }

        /// <summary>
        /// hard: every voice stops at once. Otherwise every held note is
        /// released.
        /// </summary>
        public bool AllNotesOff(bool hard = true)
        {
            try {
                return Answer(NativeMethods.ZelvoMixer_allNotesOff(Instance, hard));
            } catch (Exception e) when (IsUnloaded(e)) {
                return Report(Reason.Unloaded, e);
            }
        }

        public bool NoteOnAt(double dspTime, int pitch, int velocity = 100)
        {
            ulong tick;
            return TickOf(dspTime, out tick) && KeyOnAt(tick, pitch, velocity);
        }

        public bool NoteOffAt(double dspTime, int pitch)
        {
            ulong tick;
            return TickOf(dspTime, out tick) && KeyOffAt(tick, pitch);
        }

        /// <summary>
        /// Also forgets the players' notes it releases (see ScheduleAt).
        /// </summary>
        public bool AllNotesOffAt(double dspTime, bool hard = true)
        {
            ulong tick;
            if (!TickOf(dspTime, out tick))
                return false;
            lock (ownedLock) {
                try {
                    if (!Answer(NativeMethods.ZelvoMixer_allNotesOffAt(Instance, tick, hard)))
                        return false;
                } catch (Exception e) when (IsUnloaded(e)) {
                    return Report(Reason.Unloaded, e);
                }
                if (owned != null)
                    owned.AllNotesOff(tick);
                return true;
            }
        }

        /// <summary>
        /// What a ZelvoMidiPlayer sends: notes, all-notes-off, controllers
        /// 120 and 123, which release every voice as on the component, and
        /// Cancel, which releases the notes of its owner still open (see the
        /// class). True for a Cancel once every release was taken; a Cancel
        /// refused for a full queue keeps what it could not send for the
        /// next one. The effect has no other controller and no parameter path
        /// (its parameters are the mixer's: expose them and use
        /// AudioMixer.SetFloat), so every other call is refused.
        /// </summary>
        public bool ScheduleAt(double dspTime, ZelvoEvent call)
        {
            switch (call.Kind) {
            case ZelvoEventKind.NoteOn:
            case ZelvoEventKind.NoteOff:
                if (call.Owner == 0)
                    return call.Kind == ZelvoEventKind.NoteOn ? NoteOnAt(dspTime, call.Number, call.Amount)
                                                              : NoteOffAt(dspTime, call.Number);
                return OwnedNoteAt(dspTime, call);
            case ZelvoEventKind.AllNotesOff:
                return AllNotesOffAt(dspTime, call.Amount != 0);
            case ZelvoEventKind.ControlChange:
                if (call.Number == 120 || call.Number == 123)
                    return AllNotesOffAt(dspTime, false);
                break;
            case ZelvoEventKind.Cancel:
                return Cancel(dspTime, call.Number);
            }
            return Report(Reason.NotANote, call);
        }

        private bool OwnedNoteAt(double dspTime, ZelvoEvent call)
        {
            ulong tick;
            if (!TickOf(dspTime, out tick))
                return false;
            lock (ownedLock) {
                if (call.Kind == ZelvoEventKind.NoteOff) {
                    if (!KeyOffAt(tick, call.Number))
                        return false;
                    if (owned != null)
                        owned.NoteOff(call.Owner, call.Number);
                    return true;
                }
                if (!KeyOnAt(tick, call.Number, call.Amount))
                    return false;
                if (owned == null)
                    owned = new ZelvoMixerOwnedNotes();
                owned.NoteOn(call.Owner, tick, call.Number);
                return true;
            }
        }

        // Releases the notes of `owner` still open, oldest first, each at
        // the later of its frame and dspTime's. Where no effect holds the id
        // any more, no release can reach the notes, so they are forgotten.
        private bool Cancel(double dspTime, int owner)
        {
            lock (ownedLock) {
                ulong tick, now;
                int pitch;
                if (owned == null || !owned.TryOldest(owner, out tick, out pitch))
                    return true;
                if (!TickOf(dspTime, out now))
                    return false;
                do {
                    if (!KeyOffAt(Math.Max(tick, now), pitch) && InstanceCount > 0)
                        return false;
                    owned.ForgetOldest(owner);
                } while (owned.TryOldest(owner, out tick, out pitch));
                return true;
            }
        }

        private bool KeyOnAt(ulong tick, int pitch, int velocity)
        {
            try {
                return Answer(NativeMethods.ZelvoMixer_keyOnAt(Instance, tick, pitch, velocity));
            } catch (Exception e) when (IsUnloaded(e)) {
                return Report(Reason.Unloaded, e);
            }
        }

        private bool KeyOffAt(ulong tick, int pitch)
        {
            try {
                return Answer(NativeMethods.ZelvoMixer_keyOffAt(Instance, tick, pitch));
            } catch (Exception e) when (IsUnloaded(e)) {
                return Report(Reason.Unloaded, e);
            }
        }

        private bool TickOf(double dspTime, out ulong tick)
        {
            tick = 0;
            int rate = OutputRate();
            if (rate <= 0)
                return Report(Reason.NoRate, dspTime);
            double frame = Math.Floor(dspTime * rate + 0.5);
            // Also false for NaN; 2^64 is where ticks end.
            if (!(frame >= 0 && frame < 18446744073709551616.0))
                return Report(Reason.NoTime, dspTime);
            tick = (ulong)frame;
            return true;
        }

        private int OutputRate()
        {
            if (!rateUnreadable) {
                try {
                    int rate = AudioSettings.outputSampleRate;
                    if (rate > 0)
                        Volatile.Write(ref outputRate, rate);
                } catch (Exception) {
                    rateUnreadable = true;  // the engine's "can only be called from the main thread"
                }
            }
            return Volatile.Read(ref outputRate);
        }

        private bool Answer(bool taken)
        {
            if (!taken) {
                if (Instance < MinInstance || Instance > MaxInstance)
                    return Report(Reason.OutOfRange, null);
                int count = NativeMethods.ZelvoMixer_instanceCount(Instance);
                return Report(count == 0 ? Reason.NoEffect : Reason.QueuesFull, count);
            }
            if ((Volatile.Read(ref reported) & (1 << (int)Reason.Shared)) == 0) {
                int count = NativeMethods.ZelvoMixer_instanceCount(Instance);
                if (count > 1)
                    Report(Reason.Shared, count);
            }
            return true;
        }

        private static bool IsUnloaded(Exception e)
        {
            return e is DllNotFoundException || e is EntryPointNotFoundException;
        }

        // Logs why a call was not taken (or, for a shared id, why it was taken
        // more than once), the first time for each reason; always false.
        private bool Report(Reason reason, object detail)
        {
            int bit = 1 << (int)reason;
            int seen = Volatile.Read(ref reported);
            while ((seen & bit) == 0) {
                int before = Interlocked.CompareExchange(ref reported, seen | bit, seen);
                if (before == seen) {
                    Debug.LogWarning("Zelvo Kavrel: " + Why(reason, detail));
                    break;
                }
                seen = before;
            }
            return false;
        }

        private string Why(Reason reason, object detail)
        {
            switch (reason) {
            case Reason.Unloaded:
                return "the mixer effect's library AudioPluginZelvoKavrel is not loaded (" +
                       ((Exception)detail).Message + "); the Editor loads it when it starts, so restart the Editor " +
                       "after installing or updating the package.";
            case Reason.OutOfRange:
                return string.Format("Instance {0} reaches no effect: an effect's Instance runs from {1} to {2}, " +
                                     "and 0 takes it off every script's reach.", Instance, MinInstance, MaxInstance);
            case Reason.NoEffect:
                return string.Format("no Zelvo Kavrel effect in any mixer has Instance {0}: set the effect's " +
                                     "Instance in the Audio Mixer window, and play a scene whose mixer holds it.",
                                     Instance);
            case Reason.QueuesFull:
                return string.Format("{0} with Instance {1} took no more notes: its queue is full until its mixer " +
                                     "group plays the notes waiting (a paused or unused group plays none).",
                                     Effects((int)detail), Instance);
            case Reason.NoTime:
                return string.Format(CultureInfo.InvariantCulture, "dspTime {0} is no time on the audio clock: " +
                                     "give AudioSettings.dspTime plus how far ahead, in seconds.", detail);
            case Reason.NoRate:
                return "the output sample rate is not known on this thread yet: build the ZelvoMixerInstrument " +
                       "in Awake or Start, or make one timed call from the main thread first.";
            case Reason.NotANote:
                return string.Format("a mixer effect takes notes and all-notes-off only, not {0}: its parameters " +
                                     "are the Audio Mixer's (expose them and use AudioMixer.SetFloat).",
                                     Describe((ZelvoEvent)detail));
            default:
                return string.Format("{0} share Instance {1}: each plays every call sent to it.",
                                     Effects((int)detail), Instance);
            }
        }

        private static string Effects(int count)
        {
            switch (count) {
            case 1: return "the effect";
            case 2: return "two effects";
            default: return count + " effects";
            }
        }

        private static string Describe(ZelvoEvent call)
        {
            return call.Kind == ZelvoEventKind.ControlChange ? "controller " + call.Number : call.Kind.ToString();
        }
    }
}
#endif
