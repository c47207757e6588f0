#if UNITY_5_3_OR_NEWER
using System;
using UnityEngine;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// Plays a Zelvo kavrel instrument as an audio filter: on a GameObject with
    /// an AudioSource (or the AudioListener) it ring-modulates the audio that
    /// reaches it with its voices' sine oscillators.
    ///
    /// NoteOn, NoteOff, ControlChange, AllNotesOff and SetParameter may be
    /// called from any thread: they only queue the call, and the audio thread
    /// makes it at the start of its next block, so every call on the instrument
    /// runs on the audio thread, one at a time. They return false when the
    /// queue is full (the call is dropped and counted in DroppedEvents), for a
    /// parameter this voice count does not have, and once the native plug-in
    /// has failed to load. Calls queued before the component wakes up or while
    /// it is disabled are made once it is enabled.
    ///
    /// The ...At calls (NoteOnAt, ...) take an AudioSettings.dspTime and are
    /// made at its frame: each audio block maps a time t to the frame
    /// round((t - b) * rate) of the block, where b is AudioSettings.dspTime
    /// as the block's callback starts (the time of its first frame) and rate
    /// is the output rate. A call is kept until its block comes, so pauses
    /// and rebuilds (a new device or rate) move nothing: every block maps
    /// again from its own time. A call whose time has passed (LateEvents) is
    /// made before the first frame of the next block, after the plain calls.
    ///
    /// A hard all-notes-off and a Panic press (writing 1 to Panic) are never
    /// refused: they need no room in the queue. The next block starts by
    /// stopping every voice, and the note, controller and timed calls queued
    /// or scheduled before them are discarded (DiscardedEvents), so a backlog
    /// built up while no audio ran (source paused, component disabled, device
    /// lost) cannot sound. Plain parameter writes before them are still made.
    ///
    /// The instrument is created in OnEnable from the audio settings and
    /// destroyed in OnDisable, after the audio thread has left it, so entering
    /// and leaving play mode any number of times is safe. A new instrument
    /// (enabled again, or rebuilt after a change of audio device or sample
    /// rate) gets the notes still held and the last parameter values before
    /// its first block.
    ///
    /// The instrument has six channels. On a host with more (7.1 has eight),
    /// the channels beyond the sixth pass through unchanged (silenced with
    /// Tone Only, where they would carry the constant).
    ///
    /// Where the engine stops the AudioSource on a change of audio device, the
    /// component starts it again if it was playing, its clip where it was;
    /// where the audio callback stops coming while the source plays (and is
    /// not virtual), it enables itself again within a few buffers, which gives
    /// the engine's filter back and rebuilds the instrument with its notes.
    /// </summary>
    // No [HelpURL]: the Inspector opens it in a browser, and the manual has no
    // web home, only its place in the package.
    [AddComponentMenu("Audio/Zelvo Kavrel Instrument")]
    public sealed partial class ZelvoInstrumentBehaviour : MonoBehaviour, IZelvoScheduler<double>, IZelvoEventTarget
    {
        /// <summary>
        /// Upper bounds of Voices and Queue Capacity, so that a typo cannot
        /// ask for gigabytes.
        /// </summary>
        public const int MaxVoices = 128;
        public const int MaxQueueCapacity = 65536;
        private const int DefaultQueueCapacity = 1024;

        // Audio time without a callback, while one is expected, after which
        // the filter counts as dropped: this many buffers, and at least so
        // many seconds.
        private const int StallBuffers = 8;
        private const double MinimumStall = 0.25;

        /// <summary>
        /// The floors of the per-block bounds (CallsPerBlock, TimedCallsPerBlock).
        /// </summary>
        public const int MinCallsPerBlock = 256;
        public const int MinTimedCallsPerBlock = 16;

        private const int InstrumentChannels = 6;
        // Host channels beyond the instrument's that a block can carry through
        // at full length; more are carried in shorter pieces.
        private const int SurplusChannelsAtFullLength = 2;

        [SerializeField, Min(1), Tooltip("Number of voices, 1 to 128; read when the component is enabled.")]
        private int voices = 4;

        [SerializeField, Range(-96f, 0f), Tooltip("Level of every voice in dB.")]
        private float volume = -24f;

        [SerializeField, Range(20f, 24000f),
         Tooltip("With one voice: its frequency in Hz, until a note sets it from its pitch. Unused with more voices.")]
        private float frequency = 1000f;

        [SerializeField, Min(1), Tooltip("Calls that can wait for the audio thread at once, 1 to 65536; read when " +
                                         "the component wakes up.")]
        private int queueCapacity = DefaultQueueCapacity;

        [SerializeField, Tooltip("Play a constant 1.0 on the AudioSource instead of its clip, so the voices sound " +
                                 "as plain sine tones, panned as the source is. Ignored on the AudioListener, where " +
                                 "it would replace the whole mix.")]
        private bool toneOnly = false;

        // Who may use the instrument: nobody (Closed), the audio thread when it
        // wants to (Idle), the audio thread right now (Busy).
        private const int Closed = 0;
        private const int Idle = 1;
        private const int Busy = 2;
        [NonSerialized] private int audioState = Closed;

        [NonSerialized] private ZelvoInstrument instrument;
        // Made with the object, so calls before Awake are kept; Awake gives
        // it the capacity set in the Inspector.
        [NonSerialized] private ZelvoEventQueue events = new ZelvoEventQueue(DefaultQueueCapacity);
        [NonSerialized] private bool woken;
        [NonSerialized] private long droppedBeforeAwake;
        // Timed calls waiting for their block, by dspTime; the audio thread's
        // alone once made (in the first Open, with the queue's capacity).
        [NonSerialized] private ZelvoSchedule<double> scheduled;
        // The output rate the instrument was initialised at.
        [NonSerialized] private int outputRate;
        [NonSerialized] private long lateEvents;
        [NonSerialized] private long deferredEvents;
        // The audio clock as the last block saw it: dspTime, the time kept
        // for its first frame, and its frames.
        [NonSerialized] private double clockSeen = double.NaN;
        [NonSerialized] private double clockKept;
        [NonSerialized] private int clockFrames;
        // The time kept for the next block's first frame, as the bits of a
        // double, so that other threads read it whole.
        [NonSerialized] private long nextBlockTimeBits = BitConverter.DoubleToInt64Bits(double.NaN);
        [NonSerialized] private long unscheduledEvents;
        // Discarded by a hard stop in the queue Awake replaced.
        [NonSerialized] private long discardedElsewhere;
        [NonSerialized] private ZelvoInstrumentMemory memory;
        [NonSerialized] private float[] surplus;
        // The fields' values last sent to the instrument.
        [NonSerialized] private float appliedVolume = float.NaN;
        [NonSerialized] private float appliedFrequency = float.NaN;
        // Set once the native plug-in failed to load: the component stays off.
        [NonSerialized] private bool unavailable;
        // What the component sits on, as of OnEnable; whether the source
        // played at the last frame.
        [NonSerialized] private AudioSource source;
        [NonSerialized] private bool onListener;
        [NonSerialized] private bool sourcePlaying;
        [NonSerialized] private readonly ZelvoCallbackWatch watch = new ZelvoCallbackWatch();
        [NonSerialized] private double stallSeconds = MinimumStall;
        // The frequency the Inspector showed last, and whether Tone Only on
        // the listener has been reported.
        [NonSerialized] private float validatedFrequency = float.NaN;
        [NonSerialized] private bool toneOnListenerReported;

        /// <summary>
        /// 1 to MaxVoices; takes effect the next time the component is enabled.
        /// </summary>
        public int Voices
        {
            get { return voices; }
            set { voices = Bounded(value, MaxVoices); }
        }

        /// <summary>
        /// While enabled, the AudioSource plays a looping clip of constant
        /// 1.0 in place of its own, which it gets back when Tone Only is
        /// turned off or the component disabled. Ignored, with a warning,
        /// while the component sits on the AudioListener.
        /// </summary>
        public bool ToneOnly
        {
            get { return toneOnly; }
            set {
                toneOnly = value;
                ReportToneOnListener();
                if (IsOpen)
                    ApplyToneOnly();
            }
        }

        /// <summary>
        /// The "volume" control in dB (the voice's own with one voice, the
        /// group's with more), as last set here or in the Inspector.
        /// </summary>
        public float Volume
        {
            get { return volume; }
            set {
                volume = value;
                SetParameter(ZelvoParameter.Volume, value);
            }
        }

        /// <summary>
        /// The single voice's "freq" in Hz as last set here or in the Inspector
        /// (a note then retunes the voice); sent only with one voice.
        /// </summary>
        public float Frequency
        {
            get { return frequency; }
            set {
                frequency = value;
                if (voices == 1)
                    SetParameter(ZelvoParameter.Freq, value);
            }
        }

        // The Inspector changed a field (also called on load and in edit mode,
        // where nothing plays yet): send the changed controls through the queue.
        private void OnValidate()
        {
            voices = Bounded(voices, MaxVoices);
            queueCapacity = Bounded(queueCapacity, MaxQueueCapacity);
            if (voices > 1 && !float.IsNaN(validatedFrequency) && !Same(frequency, validatedFrequency))
                Debug.LogWarning(string.Format(
                    "Zelvo Kavrel: Frequency tunes a single voice; with {0} voices it does nothing (each note " +
                    "tunes its own voice).", voices), this);
            validatedFrequency = frequency;
            onListener = GetComponent<AudioListener>() != null;
            ReportToneOnListener();
            // Before Awake (in edit mode, on load) nothing plays: Open sends the fields.
            if (!woken || unavailable)
                return;
            if (IsOpen)
                ApplyToneOnly();
            if (!Same(volume, appliedVolume) && Enqueue(ZelvoEvent.SetParameter(ZelvoParameter.Volume, volume)))
                appliedVolume = volume;
            if (voices == 1 && !Same(frequency, appliedFrequency) &&
                Enqueue(ZelvoEvent.SetParameter(ZelvoParameter.Freq, frequency)))
                appliedFrequency = frequency;
        }

        private static bool Same(float a, float b)
        {
            return a.Equals(b);
        }

        private static int Bounded(int value, int max)
        {
            return Math.Min(max, Math.Max(1, value));
        }
    }
}
#endif
