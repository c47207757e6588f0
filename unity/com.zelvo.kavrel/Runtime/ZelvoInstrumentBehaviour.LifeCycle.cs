#if UNITY_5_3_OR_NEWER
using System;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel
{
    // Waking, enabling and disabling, and the rebuilds after a new device or a
    // stalled callback: the main thread's side of the instrument's life.
    public sealed partial class ZelvoInstrumentBehaviour
    {
        // The clip the source played at the last frame, and where.
        [NonSerialized] private AudioClip playedClip;
        [NonSerialized] private int playedPosition;

        // Gives the queue the Inspector's capacity, once, with the calls
        // already queued, all of them: they were accepted.
        private void Awake()
        {
            if (woken)
                return;
            woken = true;
            Bind();
            int capacity = Bounded(queueCapacity, MaxQueueCapacity);
            if (capacity != DefaultQueueCapacity)
                HandOverQueue(capacity);
        }

        private void OnEnable()
        {
            source = GetComponent<AudioSource>();
            onListener = GetComponent<AudioListener>() != null;
            ReportToneOnListener();
            if (!unavailable && Open()) {
                ApplyToneOnly();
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
            GiveClipBack();
        }

        private void OnDestroy()
        {
            Close();
            DestroyToneClip();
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
                PlayOnFromLastFrame();
            watch.Restart(AudioSettings.dspTime, true);
        }

        // Watches for an audio callback that stopped coming while the source
        // plays (or, on the listener, at all): enabling the component again
        // makes the engine attach its filter anew, and rebuilds the instrument.
        // A virtual source (culled by the engine) runs no filter by design:
        // nothing is expected of it.
        private void Update()
        {
            sourcePlaying = source != null && source.isPlaying;
            if (sourcePlaying) {
                playedClip = source.clip;
                playedPosition = source.timeSamples;
            }
            bool expecting = IsOpen && (sourcePlaying && !source.isVirtual || onListener);
            if (watch.Stalled(AudioSettings.dspTime, expecting, stallSeconds)) {
                enabled = false;
                enabled = true;
            }
        }

        // Every entry point of the plug-in, bound here on the main thread: a
        // missing one is reported now, and the component then stays off.
        private void Bind()
        {
            try {
                ZelvoInstrument.BindEntryPoints();
            } catch (Exception e) {
                if (!IsUnloadable(e))
                    throw;
                ReportUnloadable(e);
            }
        }

        // The source again, its clip where the last frame saw it: Play alone
        // would start the clip over. Set after Play, which rewinds a
        // stopped source.
        private void PlayOnFromLastFrame()
        {
            source.Play();
            if (source.clip != null && source.clip == playedClip)
                source.timeSamples = playedPosition;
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
                clockSeen = double.NaN;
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
    }
}
#endif
