using System;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // The instrument component, driven the way the engine drives it: its
    // messages called by name, the audio callback from an audio thread.
    public static class BehaviourClaims
    {
        [Claim("the component makes queued calls at the start of the next audio block")]
        public static void QueuedCallsPlayAtTheNextBlock()
        {
            Device.Use(256, 48000);
            Driven driven = Driven.Started(4, true);
            try {
                var data = new float[256 * 2];
                driven.AudioFilterRead(data, 2);
                Check.Same(0f, ToneMeter.Peak(data), "output before any note");
                Check.That(driven.Component.NoteOn(69, 127), "note refused");
                driven.AudioFilterRead(data, 2);
                Check.That(ToneMeter.Peak(data) > 0, "the note is silent");
                Check.That(driven.Component.AllNotesOff(true), "all-notes-off refused");
                driven.AudioFilterRead(data, 2);
                Check.Same(0f, ToneMeter.Peak(data), "output after a hard all-notes-off");
            } finally {
                driven.Disable();
                driven.Destroy();
            }
        }

        [Claim("the component processes a host block longer than its block size in block-size chunks")]
        public static void LongHostBlocksInChunks()
        {
            const int blockSize = 256, frames = 3 * blockSize + 17, channels = 2;
            Device.Use(blockSize, 48000);
            Driven driven = Driven.Started(4, false);
            try {
                using (var reference = new ZelvoInstrument(blockSize, 4)) {
                    reference.Init(48000);
                    reference.KeyOn(69, 100);
                    reference.KeyOn(76, 90);
                    driven.Component.NoteOn(69, 100);
                    driven.Component.NoteOn(76, 90);
                    for (int block = 0; block < 3; block++) {
                        float[] expected = Score.Pattern(frames * channels, 40 + block);
                        float[] data = (float[])expected.Clone();
                        for (int first = 0; first < frames; first += blockSize)
                            reference.Process(expected, first, Math.Min(blockSize, frames - first), channels);
                        driven.AudioFilterRead(data, channels);
                        for (int i = 0; i < data.Length; i++)
                            Check.Same(expected[i], data[i], "block " + block + " sample " + i);
                    }
                }
            } finally {
                driven.Disable();
                driven.Destroy();
            }
        }

        [Claim("while disabled the component passes audio untouched and keeps calls for the next enable")]
        public static void DisabledPassesAudioAndKeepsCalls()
        {
            Device.Use(128, 48000);
            Driven driven = Driven.Started(2, true);
            try {
                driven.Disable();
                Check.That(!driven.Component.IsOpen, "open after OnDisable");
                Check.Equal(0, AudioSettings.ListenerCount, "configuration listeners while disabled");
                Check.That(driven.Component.NoteOn(60, 100), "note refused while disabled");
                float[] data = Score.Pattern(128 * 2, 7);
                float[] before = (float[])data.Clone();
                driven.AudioFilterRead(data, 2);
                for (int i = 0; i < data.Length; i++)
                    Check.Same(before[i], data[i], "sample " + i + " while disabled");

                driven.Enable();
                Check.That(driven.Component.IsOpen, "closed after OnEnable");
                var tone = new float[128 * 2];
                driven.AudioFilterRead(tone, 2);
                Check.That(ToneMeter.Peak(tone) > 0, "the note queued while disabled is silent");
            } finally {
                driven.Disable();
                driven.Destroy();
            }
        }

        [Claim("a change of audio device rebuilds the instrument at the new block size and rate, with its held notes")]
        public static void ReconfigurationRebuilds()
        {
            Device.Use(256, 48000);
            Driven driven = Driven.Started(4, false);
            try {
                driven.Component.NoteOn(60, 100);
                driven.AudioFilterRead(new float[256 * 2], 2);
                AudioSettings.Reconfigure(128, 44100);
                using (var reference = new ZelvoInstrument(128, 4)) {
                    reference.Init(44100);
                    reference.KeyOn(60, 100);
                    reference.KeyOn(69, 100);
                    driven.Component.NoteOn(69, 100);
                    float[] expected = Score.Pattern(300 * 2, 8);
                    float[] data = (float[])expected.Clone();
                    for (int first = 0; first < 300; first += 128)
                        reference.Process(expected, first, Math.Min(128, 300 - first), 2);
                    driven.AudioFilterRead(data, 2);
                    for (int i = 0; i < data.Length; i++)
                        Check.Same(expected[i], data[i], "sample " + i + " after the change");
                }
            } finally {
                driven.Disable();
                driven.Destroy();
            }
            Check.Equal(0, AudioSettings.ListenerCount, "configuration listeners after OnDisable");
        }

        [Claim("the component's audio callback allocates no managed memory")]
        public static void AudioCallbackAllocatesNothing()
        {
            Device.Use(256, 48000);
            Driven driven = Driven.Started(4, true);
            try {
                var data = new float[512 * 2];
                Action round = () => {
                    driven.Component.NoteOn(64, 100);
                    driven.Component.SetParameter(2, -12f);
                    driven.Component.NoteOff(64);
                    driven.AudioFilterRead(data, 2);
                    driven.Component.AllNotesOff(true);
                    driven.AudioFilterRead(data, 2);
                };
                round();
                long before = GC.GetAllocatedBytesForCurrentThread();
                for (int i = 0; i < 200; i++)
                    round();
                Check.Equal(0L, GC.GetAllocatedBytesForCurrentThread() - before, "bytes allocated");
            } finally {
                driven.Disable();
                driven.Destroy();
            }
        }

        [Claim("the component survives 50 enable and disable cycles while audio and note threads keep calling it")]
        public static void EnableDisableUnderLoad()
        {
            Device.Use(256, 48000);
            Driven driven = Driven.Started(4, true);
            bool stop = false;
            Exception failure = null;
            long blocks = 0, sounding = 0;

            var audio = new Thread(() => {
                var data = new float[256 * 2];
                try {
                    while (!Volatile.Read(ref stop)) {
                        Array.Clear(data, 0, data.Length);
                        driven.AudioFilterRead(data, 2);
                        blocks++;
                        if (ToneMeter.Peak(data) > 0)
                            sounding++;
                    }
                } catch (Exception e) {
                    failure = e;
                }
            });
            var notes = new Thread(() => {
                try {
                    // Each note stops the one before, so no voice is ever
                    // stolen (a steal would print a line).
                    for (int n = 0; !Volatile.Read(ref stop); n++) {
                        driven.Component.AllNotesOff(true);
                        driven.Component.NoteOn(48 + n % 24, 100);
                        driven.Component.SetParameter(2, -(n % 40));
                        Thread.Sleep(0);
                    }
                } catch (Exception e) {
                    failure = e;
                }
            });
            audio.Start();
            notes.Start();
            try {
                for (int cycle = 0; cycle < 50; cycle++) {
                    Thread.Sleep(2);
                    driven.Disable();
                    Check.That(!driven.Component.IsOpen, "open after OnDisable in cycle " + cycle);
                    Thread.Sleep(1);
                    driven.Enable();
                }
                Thread.Sleep(5);
            } finally {
                driven.Disable();
                driven.Destroy();
                Volatile.Write(ref stop, true);
                audio.Join();
                notes.Join();
            }
            if (failure != null)
                throw new CheckFailed("a thread failed: " + failure);
            Check.That(sounding > 0, "no block sounded in " + blocks + " blocks");
            var after = new float[256 * 2];
            after[3] = 0.5f;
            driven.AudioFilterRead(after, 2);
            Check.Same(0.5f, after[3], "audio after OnDestroy");
        }
    }
}
