#if UNITY_5_3_OR_NEWER
using System;
using System.Collections.Generic;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Plays a Standard MIDI File (format 0 or 1) on a ZelvoInstrumentBehaviour
    /// (or any IZelvoEventTarget), every note at its frame on the audio clock:
    /// each Update schedules the events of the next ScheduleAhead seconds
    /// through the target's ScheduleAt. Every channel plays on the one
    /// instrument; see ZelvoMidiFile for what is played.
    ///
    /// The file comes as a .bytes TextAsset (the MidiFile field, loaded at the
    /// first Play) or through Load. Play's start is moved to the nearest frame
    /// S of the output rate, and event n of the file, at `seconds`, starts at
    /// (S + FrameOf(seconds)) / outputSampleRate: the frames the render host
    /// plays the file at, spaced as in the file to the frame.
    ///
    /// Every call the player sends carries its own owner, so its Stop takes
    /// back its own calls and notes (ZelvoEvent.Cancel) and leaves those of
    /// other players and scripts alone.
    ///
    /// On a component, the player follows it: while the component is not
    /// running (disabled, its AudioSource paused, stopped or made virtual)
    /// the player takes back what it scheduled ahead and holds; when the
    /// component runs again, the file goes on from where it was held, its
    /// start moved by the time it was held. Events further behind the clock
    /// than one DSP buffer when their turn comes (a start in the past, Loop
    /// turned on after the end) are skipped, never played at once. The
    /// clock it schedules on is the component's own where that runs ahead of
    /// dspTime (NextBlockDspTime), so the file plays on through a listener's
    /// pause on a source that ignores it; when the pause ends and that clock
    /// goes back to dspTime, the player resumes as after a hold.
    ///
    /// Main thread only, like every component message.
    /// </summary>
    // No [HelpURL], as on the instrument: the manual has no web home.
    [AddComponentMenu("Audio/Zelvo Kavrel MIDI Player")]
    public sealed class ZelvoMidiPlayer : MonoBehaviour
    {
        [SerializeField, Tooltip("The instrument that plays the file.")]
        private ZelvoInstrumentBehaviour instrument;

        [SerializeField, Tooltip("A Standard MIDI File renamed to .bytes, so that it imports as a TextAsset.")]
        private TextAsset midiFile;

        [SerializeField, Tooltip("Play the file again from its start where it ends.")]
        private bool loop;

        [SerializeField, Min(0.02f),
         Tooltip("How far ahead of the audio clock notes are scheduled, in seconds: more than one DSP buffer plus " +
                 "the longest gap between two frames of the game.")]
        private float scheduleAhead = 0.2f;

        // Owners of the calls players send, one per player and per start.
        private static int lastOwner;

        [NonSerialized] private IZelvoEventTarget other;
        [NonSerialized] private ZelvoMidiFile file;
        [NonSerialized] private ZelvoMidiSchedule schedule;
        // The start, on the frames of the output rate, and the owner of what
        // this start sends.
        [NonSerialized] private double startFrame;
        [NonSerialized] private int owner;
        // The dspTime the component stopped running at; NaN while it runs.
        [NonSerialized] private double heldSince = double.NaN;
        // The clock as the player last scheduled on it.
        [NonSerialized] private double lastNow = double.NaN;
        // Cancels a full queue refused, sent again at the next Update.
        [NonSerialized] private readonly List<int> owedCancels = new List<int>();

        /// <summary>
        /// The component that plays the file. Setting it (or Target) while
        /// playing stops the player on the one it played on first.
        /// </summary>
        public ZelvoInstrumentBehaviour Instrument
        {
            get { return instrument; }
            set { Target = value; }
        }

        /// <summary>
        /// Where the calls go: the Instrument when it is set, or any other
        /// IZelvoEventTarget. The player follows a component's source; other
        /// targets are taken as always running.
        /// </summary>
        public IZelvoEventTarget Target
        {
            get { return instrument != null ? instrument : other; }
            set {
                if (ReferenceEquals(value, Target))
                    return;
                Stop();
                instrument = value as ZelvoInstrumentBehaviour;
                other = instrument != null ? null : value;
            }
        }

        public bool Loop
        {
            get { return loop; }
            set {
                loop = value;
                if (schedule != null)
                    schedule.Loop = value;
            }
        }

        /// <summary>
        /// At least 0.02 s.
        /// </summary>
        public float ScheduleAhead
        {
            get { return scheduleAhead; }
            set { scheduleAhead = Math.Max(0.02f, value); }
        }

        /// <summary>
        /// The file loaded, null before the first Load or Play.
        /// </summary>
        public ZelvoMidiFile File
        {
            get { return file; }
        }

        /// <summary>
        /// From Play until Stop or, when not looping, until the file's last
        /// event is scheduled (held or not).
        /// </summary>
        public bool IsPlaying
        {
            get { return schedule != null && schedule.IsPlaying; }
        }

        /// <summary>
        /// Whether the player holds its file because its component does not run.
        /// </summary>
        public bool IsHeld
        {
            get { return !double.IsNaN(heldSince); }
        }

        /// <summary>
        /// Events the instrument refused (its queue full) and that wait for
        /// the next Update; they play late by as long.
        /// </summary>
        public long RetriedEvents { get; private set; }

        /// <summary>
        /// Stops what plays and reads `bytes` as the file to play. A malformed
        /// file throws ZelvoMidiFormatException and leaves no file loaded, so
        /// nothing of it plays.
        /// </summary>
        public void Load(byte[] bytes)
        {
            Stop();
            file = null;
            file = ZelvoMidiFile.Read(bytes);
        }

        public void Load(TextAsset asset)
        {
            if (asset == null)
                throw new ArgumentNullException("asset");
            Load(asset.bytes);
        }

        /// <summary>
        /// Starts the file from its beginning at `startDspTime` on the audio
        /// clock (AudioSettings.dspTime seconds); give a time at least one
        /// DSP buffer ahead, or the first notes play late. Stops first what
        /// this player played. Loads the MidiFile field first when nothing is
        /// loaded. Throws InvalidOperationException without a target or a
        /// file. Returns false, with an error logged and nothing played, while
        /// the output rate is 0 (no audio device).
        /// </summary>
        public bool Play(double startDspTime)
        {
            if (double.IsNaN(startDspTime) || double.IsInfinity(startDspTime))
                throw new ArgumentOutOfRangeException("startDspTime", startDspTime, "must be a finite time");
            if (Target == null)
                throw new InvalidOperationException("ZelvoMidiPlayer has no instrument to play on.");
            if (file == null && midiFile != null)
                Load(midiFile);
            if (file == null)
                throw new InvalidOperationException("ZelvoMidiPlayer has no MIDI file loaded.");
            Stop();
            int rate = AudioSettings.outputSampleRate;
            if (rate <= 0) {
                Debug.LogError(string.Format("Zelvo Kavrel: the MIDI player cannot start: the output sample rate is " +
                                             "{0} (no audio device?).", rate), this);
                return false;
            }
            schedule = new ZelvoMidiSchedule(file, rate);
            schedule.Loop = loop;
            schedule.Start(0);
            startFrame = Math.Floor(startDspTime * rate + 0.5);
            owner = Interlocked.Increment(ref lastOwner);
            heldSince = double.NaN;
            ScheduleAheadOfClock();
            return true;
        }

        /// <summary>
        /// Schedules nothing more, takes back the calls this player scheduled
        /// ahead and releases the notes it holds: other players and scripts
        /// on the same instrument go on as they were.
        /// </summary>
        public void Stop()
        {
            Stop(false);
        }

        /// <summary>
        /// The same; with `silenceInstrument`, the whole instrument then stops
        /// at once (its hard all-notes-off), whoever played its notes.
        /// </summary>
        public void Stop(bool silenceInstrument)
        {
            if (schedule != null) {
                schedule.Stop();
                schedule = null;
                Withdraw();
            }
            if (!silenceInstrument)
                return;
            if (instrument != null)
                instrument.AllNotesOff(true);
            else if (other != null)
                other.ScheduleAt(AudioSettings.dspTime, ZelvoEvent.AllNotesOff(true));
        }

        private void Update()
        {
            SendOwedCancels();
            if (schedule == null || Target == null)
                return;
            if (!Follow())
                return;
            ScheduleAheadOfClock();
        }

        // Left running, the instrument would hold the notes whose releases
        // were never scheduled.
        private void OnDisable()
        {
            Stop();
        }

        // Holds while the component does not run, taking back what was
        // scheduled ahead; once it runs again, moves the start by the time
        // held and goes on from the frame it held at. False while held.
        private bool Follow()
        {
            bool running = instrument == null || instrument.IsRunning;
            double now = Now();
            // The clock went back: the listener's pause ended, and the
            // component's time, kept from its frames while dspTime stood
            // still, gave way to dspTime again. What was scheduled on the
            // kept time now lies ahead by the pause: held at once and
            // resumed as after a pause of the source.
            if (running && !IsHeld && (now - lastNow) * schedule.SampleRate < -1) {
                heldSince = lastNow;
                Withdraw();
                owner = Interlocked.Increment(ref lastOwner);
            }
            if (!running) {
                if (!IsHeld) {
                    heldSince = now;
                    Withdraw();
                    owner = Interlocked.Increment(ref lastOwner);
                }
                return false;
            }
            if (IsHeld) {
                long heldAt = (long)Math.Ceiling(heldSince * schedule.SampleRate - startFrame);
                startFrame += Math.Floor((now - heldSince) * schedule.SampleRate + 0.5);
                heldSince = double.NaN;
                schedule.Start(0);
                schedule.SkipTo(heldAt);
            }
            return true;
        }

        private void ScheduleAheadOfClock()
        {
            if (schedule == null || Target == null)
                return;
            int rate = schedule.SampleRate;
            lastNow = Now();
            double now = lastNow * rate - startFrame;
            int bufferLength, bufferCount;
            AudioSettings.GetDSPBufferSize(out bufferLength, out bufferCount);
            // Behind the clock by more than a buffer: passed while nobody
            // played, skipped rather than sent at once.
            schedule.SkipTo(Frames(now - bufferLength));
            long horizon = Frames(now + scheduleAhead * rate);
            long frame;
            ZelvoMidiEvent midiEvent;
            while (schedule.TryPeek(horizon, out frame, out midiEvent)) {
                if (!Target.ScheduleAt((startFrame + frame) / rate, midiEvent.Call.From(owner))) {
                    RetriedEvents++;
                    return;
                }
                schedule.Advance();
            }
        }

        // The audio clock: on a component, its own clock where that runs
        // ahead of dspTime, which stands still while the listener is paused
        // but a source that ignores the pause plays on; otherwise dspTime.
        private double Now()
        {
            double dspTime = AudioSettings.dspTime;
            double kept = instrument != null ? instrument.NextBlockDspTime : double.NaN;
            return kept > dspTime ? kept : dspTime;
        }

        // A frame of the schedule's clock, within what a long holds.
        private static long Frames(double frames)
        {
            const double most = 1e18;
            return (long)Math.Ceiling(Math.Max(-most, Math.Min(most, frames)));
        }

        // Takes back what this start sent; a cancel the queue refuses is sent
        // again at the next Update.
        private void Withdraw()
        {
            IZelvoEventTarget target = Target;
            if (owner == 0 || target == null)
                return;
            if (!target.ScheduleAt(AudioSettings.dspTime, ZelvoEvent.Cancel(owner)))
                owedCancels.Add(owner);
        }

        private void SendOwedCancels()
        {
            IZelvoEventTarget target = Target;
            while (owedCancels.Count > 0 && target != null &&
                   target.ScheduleAt(AudioSettings.dspTime, ZelvoEvent.Cancel(owedCancels[0])))
                owedCancels.RemoveAt(0);
        }
    }
}
#endif
