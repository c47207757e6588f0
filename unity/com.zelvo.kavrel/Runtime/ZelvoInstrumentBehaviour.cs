#if UNITY_5_3_OR_NEWER
using System;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel
{
    // Plays a Zelvo kavrel instrument as an audio filter: on a GameObject with
    // an AudioSource (or the AudioListener) it ring-modulates the audio that
    // reaches it with its voices' sine oscillators.
    //
    // NoteOn, NoteOff, ControlChange, AllNotesOff and SetParameter may be
    // called from any thread: they only queue the call, and the audio thread
    // makes it at the start of its next block, so every call on the instrument
    // runs on the audio thread, one at a time. They return false when the
    // queue is full (the call is dropped and counted in DroppedEvents) or
    // before the component has woken up. Calls queued while the component is
    // disabled are made once it is enabled again.
    //
    // The instrument is created in OnEnable from the audio settings and
    // destroyed in OnDisable, after the audio thread has left it, so entering
    // and leaving play mode any number of times is safe.
    [AddComponentMenu("Audio/Zelvo Kavrel Instrument")]
    public sealed class ZelvoInstrumentBehaviour : MonoBehaviour
    {
        [SerializeField, Tooltip("Number of voices; read when the component is enabled.")]
        private int voices = 4;

        [SerializeField, Tooltip("Calls that can wait for the audio thread at once.")]
        private int queueCapacity = 1024;

        [SerializeField, Tooltip("Feed the instrument a constant 1.0 instead of the incoming audio, so the voices " +
                                 "sound as plain sine tones.")]
        private bool toneOnly = false;

        // Who may use the instrument: nobody (Closed), the audio thread when it
        // wants to (Idle), the audio thread right now (Busy).
        private const int Closed = 0;
        private const int Idle = 1;
        private const int Busy = 2;
        private int audioState = Closed;

        private ZelvoInstrument instrument;
        private ZelvoEventQueue events;

        // Takes effect the next time the component is enabled.
        public int Voices
        {
            get { return voices; }
            set { voices = value; }
        }

        public bool ToneOnly
        {
            get { return toneOnly; }
            set { toneOnly = value; }
        }

        public long DroppedEvents
        {
            get { return events == null ? 0 : events.DroppedCount; }
        }

        // True while the audio thread may play the instrument.
        public bool IsOpen
        {
            get { return Volatile.Read(ref audioState) != Closed; }
        }

        public bool NoteOn(int pitch, int velocity = 100, int channel = 0)
        {
            return Enqueue(ZelvoEvent.NoteOn(pitch, velocity, channel));
        }

        public bool NoteOff(int pitch, int velocity = 0, int channel = 0)
        {
            return Enqueue(ZelvoEvent.NoteOff(pitch, velocity, channel));
        }

        // Controllers 120 and 123 release every voice.
        public bool ControlChange(int controller, int value, int channel = 0)
        {
            return Enqueue(ZelvoEvent.ControlChange(controller, value, channel));
        }

        // hard: every voice stops at once (what Panic does); otherwise they fade out.
        public bool AllNotesOff(bool hard = false)
        {
            return Enqueue(ZelvoEvent.AllNotesOff(hard));
        }

        // Indices: with one voice 0 "freq", 1 "volume"; with more 0 "Panic",
        // 1 "freq", 2 "volume".
        public bool SetParameter(int index, float value)
        {
            return Enqueue(ZelvoEvent.SetParameter(index, value));
        }

        private bool Enqueue(ZelvoEvent item)
        {
            ZelvoEventQueue queue = events;
            return queue != null && queue.TryEnqueue(item);
        }

        private void Awake()
        {
            if (events == null)
                events = new ZelvoEventQueue(Math.Max(1, queueCapacity));
        }

        private void OnEnable()
        {
            Awake();
            Open();
            AudioSettings.OnAudioConfigurationChanged += OnAudioConfigurationChanged;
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

        // A new device or rate: rebuild at the new settings.
        private void OnAudioConfigurationChanged(bool deviceWasChanged)
        {
            Close();
            Open();
        }

        private void Open()
        {
            int bufferLength, bufferCount;
            AudioSettings.GetDSPBufferSize(out bufferLength, out bufferCount);
            var created = new ZelvoInstrument(Math.Max(1, bufferLength), voices);
            try {
                created.Init(AudioSettings.outputSampleRate);
            } catch {
                created.Dispose();
                throw;
            }
            instrument = created;
            Volatile.Write(ref audioState, Idle);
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
            if (Interlocked.CompareExchange(ref audioState, Busy, Idle) != Idle)
                return;
            try {
                ZelvoInstrument current = instrument;
                events.DrainTo(current);
                if (toneOnly) {
                    for (int i = 0; i < data.Length; i++)
                        data[i] = 1f;
                }
                int frames = channels > 0 ? data.Length / channels : 0;
                int block = current.BlockSize;
                for (int first = 0; first < frames; first += block)
                    current.Process(data, first, Math.Min(block, frames - first), channels);
            } finally {
                Volatile.Write(ref audioState, Idle);
            }
        }
    }
}
#endif
