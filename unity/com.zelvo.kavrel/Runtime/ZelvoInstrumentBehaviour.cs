#if UNITY_5_3_OR_NEWER
using System;
using System.Collections.Generic;
using System.Threading;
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
    /// the channels beyond the sixth pass through unchanged.
    ///
    /// Where the engine stops the AudioSource on a change of audio device, the
    /// component starts it again if it was playing; where the audio callback
    /// stops coming while the source plays, it enables itself again within a
    /// few buffers, which gives the engine's filter back and rebuilds the
    /// instrument with its notes.
    /// </summary>
    // No [HelpURL]: the Inspector opens it in a browser, and the manual has no
    // web home, only its place in the package.
    [AddComponentMenu("Audio/Zelvo Kavrel Instrument")]
    public sealed class ZelvoInstrumentBehaviour : MonoBehaviour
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

        [SerializeField, Tooltip("Feed the instrument a constant 1.0 instead of the incoming audio, so the voices " +
                                 "sound as plain sine tones. Ignored on the AudioListener, where it would replace " +
                                 "the whole mix.")]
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
        [NonSerialized] private long unscheduledEvents;
        // Discarded by a hard stop outside the queue: waiting in the schedule,
        // or in the queue Awake replaced.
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
        // One error per play session, however many components find the
        // plug-in missing.
        private static int loadFailureReported;

        // Statics outlive play sessions when the editor skips its domain
        // reload: start each session able to report again.
        [RuntimeInitializeOnLoadMethod(RuntimeInitializeLoadType.SubsystemRegistration)]
        private static void ResetLoadFailure()
        {
            loadFailureReported = 0;
        }

        /// <summary>
        /// 1 to MaxVoices; takes effect the next time the component is enabled.
        /// </summary>
        public int Voices
        {
            get { return voices; }
            set { voices = Bounded(value, MaxVoices); }
        }

        /// <summary>
        /// Ignored, with a warning, while the component sits on the AudioListener.
        /// </summary>
        public bool ToneOnly
        {
            get { return toneOnly; }
            set {
                toneOnly = value;
                ReportToneOnListener();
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

        /// <summary>
        /// Calls that will never be made: refused by a full queue, or timed
        /// calls that found the schedule full on the audio thread.
        /// </summary>
        public long DroppedEvents
        {
            get { return Volatile.Read(ref events).DroppedCount + droppedBeforeAwake + Interlocked.Read(ref unscheduledEvents); }
        }

        /// <summary>
        /// Timed calls whose time had passed when their block came; each was
        /// made at the block's first frame.
        /// </summary>
        public long LateEvents
        {
            get { return Interlocked.Read(ref lateEvents); }
        }

        /// <summary>
        /// Calls discarded by a hard all-notes-off or Panic made after them.
        /// </summary>
        public long DiscardedEvents
        {
            get { return Volatile.Read(ref events).DiscardedCount + Interlocked.Read(ref discardedElsewhere); }
        }

        /// <summary>
        /// True while the audio thread may play the instrument.
        /// </summary>
        public bool IsOpen
        {
            get { return Volatile.Read(ref audioState) != Closed; }
        }

        /// <summary>
        /// Velocity is accepted for MIDI-style callers; this instrument ignores it.
        /// </summary>
        public bool NoteOn(int pitch, int velocity = 100, int channel = 0)
        {
            return Enqueue(ZelvoEvent.NoteOn(pitch, velocity, channel));
        }

        public bool NoteOff(int pitch, int velocity = 0, int channel = 0)
        {
            return Enqueue(ZelvoEvent.NoteOff(pitch, velocity, channel));
        }

        /// <summary>
        /// Controllers 120 and 123 release every voice.
        /// </summary>
        public bool ControlChange(int controller, int value, int channel = 0)
        {
            return Enqueue(ZelvoEvent.ControlChange(controller, value, channel));
        }

        /// <summary>
        /// hard (the default): every voice stops at once (what Panic does).
        /// Otherwise every voice is released; with no envelope it sounds on
        /// until taken for a new note or until its output stays below 0.0005
        /// for a block.
        /// </summary>
        public bool AllNotesOff(bool hard = true)
        {
            return hard ? HardStop() : Enqueue(ZelvoEvent.AllNotesOff(false));
        }

        /// <summary>
        /// NoteOn at the frame of `dspTime` (AudioSettings.dspTime seconds).
        /// The ...At calls return false, queuing nothing, for a time that is
        /// not a finite number, and otherwise as the plain calls do.
        /// </summary>
        public bool NoteOnAt(double dspTime, int pitch, int velocity = 100, int channel = 0)
        {
            return ScheduleAt(dspTime, ZelvoEvent.NoteOn(pitch, velocity, channel));
        }

        public bool NoteOffAt(double dspTime, int pitch, int velocity = 0, int channel = 0)
        {
            return ScheduleAt(dspTime, ZelvoEvent.NoteOff(pitch, velocity, channel));
        }

        public bool ControlChangeAt(double dspTime, int controller, int value, int channel = 0)
        {
            return ScheduleAt(dspTime, ZelvoEvent.ControlChange(controller, value, channel));
        }

        /// <summary>
        /// A timed hard all-notes-off goes through the queue like any timed
        /// call: it discards nothing.
        /// </summary>
        public bool AllNotesOffAt(double dspTime, bool hard)
        {
            return ScheduleAt(dspTime, ZelvoEvent.AllNotesOff(hard));
        }

        /// <summary>
        /// Timed writes leave the Volume and Frequency properties as they were.
        /// </summary>
        public bool SetParameterAt(double dspTime, ZelvoParameter parameter, float value)
        {
            return HasParameter(parameter) && ScheduleAt(dspTime, ZelvoEvent.SetParameter(parameter, value));
        }

        public bool SetParameterAt(double dspTime, int index, float value)
        {
            return ScheduleAt(dspTime, ZelvoEvent.SetParameter(index, value));
        }

        /// <summary>
        /// Whether the configured voice count has `parameter` (Panic needs two
        /// or more voices).
        /// </summary>
        public bool HasParameter(ZelvoParameter parameter)
        {
            return ZelvoParameterLayout.IndexOf(parameter, voices) >= 0;
        }

        /// <summary>
        /// By name, for the configured voice count; false (nothing queued) when
        /// it has no such parameter.
        /// </summary>
        public bool SetParameter(ZelvoParameter parameter, float value)
        {
            if (!HasParameter(parameter) ||
                !EnqueueWrite(ZelvoEvent.SetParameter(parameter, value), IsPanicPress(parameter, value)))
                return false;
            Track(parameter, value);
            return true;
        }

        /// <summary>
        /// By index, as the library numbers them: with one voice 0 "freq",
        /// 1 "volume"; with more 0 "Panic", 1 "freq", 2 "volume". Prefer the
        /// named form, whose index follows the voice count.
        /// </summary>
        public bool SetParameter(int index, float value)
        {
            ZelvoParameter parameter;
            bool named = ZelvoParameterLayout.TryGetName(index, voices, out parameter);
            if (!EnqueueWrite(ZelvoEvent.SetParameter(index, value), named && IsPanicPress(parameter, value)))
                return false;
            if (named)
                Track(parameter, value);
            return true;
        }

        private bool Enqueue(ZelvoEvent item)
        {
            return !unavailable && Volatile.Read(ref events).TryEnqueue(item);
        }

        /// <summary>
        /// Any call, made at the frame of <paramref name="dspTime"/> (see
        /// NoteOnAt). False when the time is not finite or the queue is full.
        /// </summary>
        public bool ScheduleAt(double dspTime, ZelvoEvent item)
        {
            return !double.IsNaN(dspTime) && !double.IsInfinity(dspTime) && Enqueue(item.At(dspTime));
        }

        private static bool IsPanicPress(ZelvoParameter parameter, float value)
        {
            return parameter == ZelvoParameter.Panic && value == 1f;
        }

        // A Panic press stops everything as a hard all-notes-off does; the
        // write itself follows when the queue has room for it.
        private bool EnqueueWrite(ZelvoEvent write, bool panicPress)
        {
            if (!panicPress)
                return Enqueue(write);
            if (!HardStop())
                return false;
            Enqueue(write);
            return true;
        }

        private bool HardStop()
        {
            if (unavailable)
                return false;
            Volatile.Read(ref events).RequestFlush();
            return true;
        }

        // Keeps the Inspector's fields on what was last sent, so enabling the
        // component again sends nothing older.
        private void Track(ZelvoParameter parameter, float value)
        {
            if (parameter == ZelvoParameter.Volume)
                volume = appliedVolume = value;
            else if (parameter == ZelvoParameter.Freq && voices == 1)
                frequency = appliedFrequency = value;
        }

        // Gives the queue the Inspector's capacity, once, with the calls
        // already queued, all of them: they were accepted. Nothing drains the
        // queue yet (the component opens in OnEnable), and calls before Awake
        // come from the main thread, as this does.
        private void Awake()
        {
            if (woken)
                return;
            woken = true;
            int capacity = Bounded(queueCapacity, MaxQueueCapacity);
            if (capacity == DefaultQueueCapacity)
                return;
            ZelvoEventQueue early = events;
            // A hard stop sent before Awake: nothing sounds yet, so leaving
            // behind the calls it discards is all it has to do.
            early.TakeFlush();
            var pending = new List<ZelvoEvent>();
            ZelvoEvent item;
            while (early.TryDequeue(out item))
                pending.Add(item);
            var sized = new ZelvoEventQueue(Math.Max(capacity, pending.Count));
            foreach (ZelvoEvent kept in pending)
                sized.TryEnqueue(kept);
            droppedBeforeAwake = early.DroppedCount;
            discardedElsewhere = early.DiscardedCount;
            Volatile.Write(ref events, sized);
        }

        private void OnEnable()
        {
            source = GetComponent<AudioSource>();
            onListener = GetComponent<AudioListener>() != null;
            ReportToneOnListener();
            if (!unavailable && Open()) {
                AudioSettings.OnAudioConfigurationChanged += OnAudioConfigurationChanged;
                watch.Restart(AudioSettings.dspTime, false);
            } else {
                enabled = false;
            }
        }

        private void OnDisable()
        {
            AudioSettings.OnAudioConfigurationChanged -= OnAudioConfigurationChanged;
            Close();
        }

        private void OnDestroy()
        {
            Close();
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
            if (!Same(volume, appliedVolume) && Enqueue(ZelvoEvent.SetParameter(ZelvoParameter.Volume, volume)))
                appliedVolume = volume;
            if (voices == 1 && !Same(frequency, appliedFrequency) &&
                Enqueue(ZelvoEvent.SetParameter(ZelvoParameter.Freq, frequency)))
                appliedFrequency = frequency;
        }

        // A new device or rate: rebuild at the new settings, and start the
        // source again if the engine stopped it with the old device.
        private void OnAudioConfigurationChanged(bool deviceWasChanged)
        {
            Close();
            if (!Open()) {
                enabled = false;
                return;
            }
            if (source != null && sourcePlaying && !source.isPlaying)
                source.Play();
            watch.Restart(AudioSettings.dspTime, true);
        }

        // Watches for an audio callback that stopped coming while the source
        // plays (or, on the listener, at all): enabling the component again
        // makes the engine attach its filter anew, and rebuilds the instrument.
        private void Update()
        {
            sourcePlaying = source != null && source.isPlaying;
            bool expecting = IsOpen && (sourcePlaying || onListener);
            if (watch.Stalled(AudioSettings.dspTime, expecting, stallSeconds)) {
                enabled = false;
                enabled = true;
            }
        }

        // Tone Only would put the instrument's tones in place of the whole mix.
        private void ReportToneOnListener()
        {
            if (!toneOnly || !onListener || toneOnListenerReported)
                return;
            toneOnListenerReported = true;
            Debug.LogWarning("Zelvo Kavrel: Tone Only is ignored on the AudioListener, where the tones would replace " +
                             "the whole game mix; put the component beside an AudioSource to hear them.", this);
        }

        // Builds the instrument and gives it what the last one held; false when
        // the native plug-in cannot be loaded on this platform.
        private bool Open()
        {
            int playedVoices = Bounded(voices, MaxVoices);
            int bufferLength, bufferCount;
            AudioSettings.GetDSPBufferSize(out bufferLength, out bufferCount);
            int rate = AudioSettings.outputSampleRate;
            stallSeconds = Math.Max(MinimumStall, rate > 0 ? (double)StallBuffers * bufferLength / rate : 0);
            ZelvoInstrument created = null;
            try {
                // Room for every timed call the queue can hand over, however
                // far ahead it is due.
                if (scheduled == null)
                    scheduled = new ZelvoSchedule<double>(events.Capacity);
                created = new ZelvoInstrument(Math.Max(1, bufferLength), playedVoices, scheduled.Capacity);
                outputRate = rate;
                created.Init(rate);
                if (memory == null || memory.Voices != playedVoices)
                    memory = new ZelvoInstrumentMemory(playedVoices, memory);
                RememberFields();
                memory.ReplayInto(created);
            } catch (Exception e) {
                DisposeQuietly(created);
                if (!IsUnloadable(e))
                    throw;
                ReportUnloadable(e);
                return false;
            }
            int needed = created.BlockSize * SurplusChannelsAtFullLength;
            if (surplus == null || surplus.Length != needed)
                surplus = new float[needed];
            instrument = created;
            Volatile.Write(ref audioState, Idle);
            return true;
        }

        // The Inspector's values count as written the first time: later they
        // only change through Track and OnValidate, which the memory sees.
        private void RememberFields()
        {
            float remembered;
            if (!memory.TryGetValue(ZelvoParameter.Volume, out remembered))
                memory.Write(ZelvoParameter.Volume, volume);
            if (memory.Voices == 1 && !memory.TryGetValue(ZelvoParameter.Freq, out remembered))
                memory.Write(ZelvoParameter.Freq, frequency);
            appliedVolume = volume;
            appliedFrequency = frequency;
        }

        private static bool IsUnloadable(Exception e)
        {
            return e is DllNotFoundException || e is EntryPointNotFoundException || e is BadImageFormatException;
        }

        private static void DisposeQuietly(ZelvoInstrument created)
        {
            if (created == null)
                return;
            try {
                created.Dispose();
            } catch (Exception e) {
                if (!IsUnloadable(e))
                    throw;
            }
        }

        private void ReportUnloadable(Exception e)
        {
            unavailable = true;
            if (Interlocked.Exchange(ref loadFailureReported, 1) == 0)
                Debug.LogError(UnloadableMessage(e), this);
        }

        // A missing entry point means the plug-in was found but is another
        // version than this binding: in the Editor the one it loaded before a
        // package upgrade, which it keeps until it restarts.
        private static string UnloadableMessage(Exception e)
        {
            RuntimePlatform platform = Application.platform;
            string cause = string.Format("({0}: {1}). Every Zelvo Kavrel instrument disables itself", e.GetType().Name,
                                         e.Message);
            if (e is EntryPointNotFoundException && Application.isEditor)
                return "Zelvo Kavrel: the native plug-in this Editor has loaded is from another version of the " +
                       "package " + cause + ": restart the Editor to load the package's own.";
            if (e is EntryPointNotFoundException)
                return string.Format("Zelvo Kavrel: the native plug-in {0} in this player is from another version " +
                                     "of the package {1}: build the player again.", NativeFile(platform), cause);
            return string.Format("Zelvo Kavrel: the native plug-in could not be loaded on {0}; looked for {1} {2}; " +
                                 "see Platforms in the package manual.", platform, NativeFile(platform), cause);
        }

        // The file the engine loads the plug-in from on each platform.
        private static string NativeFile(RuntimePlatform platform)
        {
            switch (platform) {
            case RuntimePlatform.WindowsEditor:
            case RuntimePlatform.WindowsPlayer:
                return "ZelvoPlugin_kavrel.dll";
            case RuntimePlatform.OSXEditor:
            case RuntimePlatform.OSXPlayer:
                return "libZelvoPlugin_kavrel.dylib";
            case RuntimePlatform.IPhonePlayer:
                return "libZelvoPlugin_kavrel, which the package does not carry for iOS";
            case RuntimePlatform.WebGLPlayer:
                return "nothing: WebGL has no audio filter callback and is not supported";
            default:
                return "libZelvoPlugin_kavrel.so";
            }
        }

        // Waits at most for the audio block in progress, then frees the
        // instrument on this thread.
        private void Close()
        {
            var spin = new SpinWait();
            while (Interlocked.CompareExchange(ref audioState, Closed, Idle) == Busy)
                spin.SpinOnce();
            if (instrument != null) {
                instrument.Dispose();
                instrument = null;
            }
        }

        // The audio thread. While closed the audio passes untouched, as through
        // a disabled filter.
        private void OnAudioFilterRead(float[] data, int channels)
        {
            watch.BlockArrived();
            if (Interlocked.CompareExchange(ref audioState, Busy, Idle) != Idle)
                return;
            try {
                ZelvoInstrument current = instrument;
                double blockTime = AudioSettings.dspTime;
                TakeCalls(current);
                int frames = channels > 0 ? data.Length / channels : 0;
                ScheduleDue(current, blockTime, frames);
                if (toneOnly && !onListener)
                    FeedTone(data, channels);
                int extra = channels - InstrumentChannels;
                bool carry = extra > 0 && extra <= surplus.Length;
                int piece = carry ? Math.Min(current.BlockSize, surplus.Length / extra) : current.BlockSize;
                for (int first = 0; first < frames; first += piece) {
                    int count = Math.Min(piece, frames - first);
                    if (carry)
                        CopySurplus(data, first, count, channels, true);
                    current.Process(data, first, count, channels, memory);
                    if (carry)
                        CopySurplus(data, first, count, channels, false);
                }
            } finally {
                Volatile.Write(ref audioState, Idle);
            }
        }

        // A hard stop first, then the queued calls: plain ones made now, timed
        // ones kept for their block.
        private void TakeCalls(ZelvoInstrument current)
        {
            if (events.TakeFlush()) {
                Interlocked.Add(ref discardedElsewhere, scheduled.Count);
                scheduled.Clear();
                ZelvoEvent stop = ZelvoEvent.AllNotesOff(true);
                stop.ApplyTo(current);
                memory.Record(stop);
            }
            events.DrainTo(current, memory, scheduled, ref unscheduledEvents);
        }

        // Hands the instrument the timed calls due in this block of `frames`
        // frames whose first frame sounds at blockTime; late ones go before it.
        private void ScheduleDue(ZelvoInstrument current, double blockTime, int frames)
        {
            long first = current.Frame;
            double time;
            while (scheduled.TryPeek(out time)) {
                double offset = Math.Floor((time - blockTime) * outputRate + 0.5);
                if (offset >= frames)
                    return;
                ZelvoEvent item = scheduled.Take();
                if (offset < 0)
                    Interlocked.Increment(ref lateEvents);
                if (!current.ScheduleAt(offset < 0 ? first - 1 : first + (long)offset, item))
                    Interlocked.Increment(ref unscheduledEvents);
            }
        }

        // A constant 1.0 on the instrument's channels; host channels beyond
        // them keep their audio.
        private static void FeedTone(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; i++) {
                if (channels <= InstrumentChannels || i % channels < InstrumentChannels)
                    data[i] = 1f;
            }
        }

        // Saves (or puts back) the host channels beyond the instrument's six
        // of `count` frames from `first`: the library silences them.
        private void CopySurplus(float[] data, int first, int count, int channels, bool save)
        {
            int extra = channels - InstrumentChannels;
            for (int f = 0; f < count; f++) {
                int from = (first + f) * channels + InstrumentChannels;
                int to = f * extra;
                for (int c = 0; c < extra; c++) {
                    if (save)
                        surplus[to + c] = data[from + c];
                    else
                        data[from + c] = surplus[to + c];
                }
            }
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
