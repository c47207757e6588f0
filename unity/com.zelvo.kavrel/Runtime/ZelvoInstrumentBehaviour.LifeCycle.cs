#if UNITY_5_3_OR_NEWER
using System;
using System.Collections.Generic;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel
{
    // Waking, enabling and disabling, and the rebuilds after a new device or a
    // stalled callback: the main thread's side of the instrument's life.
    public sealed partial class ZelvoInstrumentBehaviour
    {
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
            var pending = new List<ZelvoEvent>();
            ZelvoEvent item;
            bool stop;
            while (early.TryDequeue(out item, out stop)) {
                if (!stop)
                    pending.Add(item);
            }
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
