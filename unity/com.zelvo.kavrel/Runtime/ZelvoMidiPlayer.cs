#if UNITY_5_3_OR_NEWER
using System;
using UnityEngine;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Plays a Standard MIDI File (format 0 or 1) on a ZelvoInstrumentBehaviour,
    /// every note at its frame on the audio clock: each Update schedules the
    /// events of the next ScheduleAhead seconds through the instrument's
    /// NoteOnAt, NoteOffAt and ControlChangeAt calls. Every channel plays on
    /// the one instrument; see ZelvoMidiFile for what is played.
    ///
    /// The file comes as a .bytes TextAsset (the MidiFile field, loaded at the
    /// first Play) or through Load. Event n of the file, at `seconds`, starts
    /// at Play's startDspTime + FrameOf(seconds) / outputSampleRate: the frames
    /// the render host plays the file at.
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

        [NonSerialized] private ZelvoMidiFile file;
        [NonSerialized] private ZelvoMidiSchedule schedule;
        [NonSerialized] private double startDspTime;

        public ZelvoInstrumentBehaviour Instrument
        {
            get { return instrument; }
            set { instrument = value; }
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
        /// event is scheduled.
        /// </summary>
        public bool IsPlaying
        {
            get { return schedule != null && schedule.IsPlaying; }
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
        /// DSP buffer ahead, or the first notes play late. Loads the MidiFile
        /// field first when nothing is loaded. Throws InvalidOperationException
        /// without an instrument or a file.
        /// </summary>
        public void Play(double startDspTime)
        {
            if (double.IsNaN(startDspTime) || double.IsInfinity(startDspTime))
                throw new ArgumentOutOfRangeException("startDspTime", startDspTime, "must be a finite time");
            if (instrument == null)
                throw new InvalidOperationException("ZelvoMidiPlayer has no instrument to play on.");
            if (file == null && midiFile != null)
                Load(midiFile);
            if (file == null)
                throw new InvalidOperationException("ZelvoMidiPlayer has no MIDI file loaded.");
            Stop();
            schedule = new ZelvoMidiSchedule(file, AudioSettings.outputSampleRate);
            schedule.Loop = loop;
            schedule.Start(0);
            this.startDspTime = startDspTime;
            ScheduleAheadOfClock();
        }

        /// <summary>
        /// Schedules nothing more and silences the instrument at once. The
        /// silence is the instrument's hard all-notes-off: it also discards the
        /// notes other scripts have queued or scheduled on that instrument.
        /// </summary>
        public void Stop()
        {
            if (schedule == null)
                return;
            schedule.Stop();
            schedule = null;
            if (instrument != null)
                instrument.AllNotesOff(true);
        }

        private void Update()
        {
            ScheduleAheadOfClock();
        }

        // Left running, the instrument would hold the notes whose releases
        // were never scheduled.
        private void OnDisable()
        {
            Stop();
        }

        private void ScheduleAheadOfClock()
        {
            if (schedule == null || instrument == null)
                return;
            int rate = schedule.SampleRate;
            double ahead = AudioSettings.dspTime + scheduleAhead - startDspTime;
            long horizon = (long)Math.Ceiling(Math.Min(ahead, 4.0 * ZelvoMidiFile.LongestSeconds) * rate);
            long frame;
            ZelvoMidiEvent midiEvent;
            while (schedule.TryPeek(horizon, out frame, out midiEvent)) {
                if (!instrument.ScheduleAt(startDspTime + (double)frame / rate, midiEvent.Call)) {
                    RetriedEvents++;
                    return;
                }
                schedule.Advance();
            }
        }

    }
}
#endif
