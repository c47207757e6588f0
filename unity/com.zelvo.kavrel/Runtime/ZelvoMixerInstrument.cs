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
            try {
                return TickOf(dspTime, out tick) &&
                       Answer(NativeMethods.ZelvoMixer_keyOnAt(Instance, tick, pitch, velocity));
            } catch (Exception e) when (IsUnloaded(e)) {
                return Report(Reason.Unloaded, e);
            }
        }

        public bool NoteOffAt(double dspTime, int pitch)
        {
            ulong tick;
            try {
                return TickOf(dspTime, out tick) &&
                       Answer(NativeMethods.ZelvoMixer_keyOffAt(Instance, tick, pitch));
            } catch (Exception e) when (IsUnloaded(e)) {
                return Report(Reason.Unloaded, e);
            }
        }

        public bool AllNotesOffAt(double dspTime, bool hard = true)
        {
            ulong tick;
            try {
                return TickOf(dspTime, out tick) &&
                       Answer(NativeMethods.ZelvoMixer_allNotesOffAt(Instance, tick, hard));
            } catch (Exception e) when (IsUnloaded(e)) {
                return Report(Reason.Unloaded, e);
            }
        }

        /// <summary>
        /// What a ZelvoMidiPlayer sends: notes, all-notes-off, and controllers
        /// 120 and 123, which release every voice as on the component. The
        /// effect has no other controller and no parameter path (its
        /// parameters are the mixer's: expose them and use AudioMixer.SetFloat),
        /// and cannot take back what it was sent (Cancel), so every other call
        /// is refused.
        /// </summary>
        public bool ScheduleAt(double dspTime, ZelvoEvent call)
        {
            switch (call.Kind) {
            case ZelvoEventKind.NoteOn:
                return NoteOnAt(dspTime, call.Number, call.Amount);
            case ZelvoEventKind.NoteOff:
                return NoteOffAt(dspTime, call.Number);
            case ZelvoEventKind.AllNotesOff:
                return AllNotesOffAt(dspTime, call.Amount != 0);
            case ZelvoEventKind.ControlChange:
                if (call.Number == 120 || call.Number == 123)
                    return AllNotesOffAt(dspTime, false);
                break;
            }
            return Report(Reason.NotANote, call);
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
                if (((ZelvoEvent)detail).Kind == ZelvoEventKind.Cancel)
                    return "a mixer effect cannot take back calls it was sent: what a player scheduled ahead still " +
                           "plays (ZelvoMidiPlayer.Stop(true) then stops every voice of the effect).";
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
