using System;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // A hard stop has its place in the queue's order: it discards what was
    // queued before it and nothing after it, however it interleaves with an
    // audio thread that is busy draining other scripts' calls.
    public static class FlushOrderClaims
    {
        private const int Block = 64;
        private const int Rate = 48000;
        private const int Channels = 2;
        private const int Pairs = 100000;
        // Volume writes another script sends per block, so that the drain is
        // long and the stop often lands inside it.
        private const int WritesPerBlock = 100;
        // How long a note may wait for a producer preempted while it held
        // the slot before the note's (late, not lost) on a loaded machine.
        private static readonly TimeSpan Patience = TimeSpan.FromSeconds(5);

        // The blocks the audio thread has played. The note's thread and the
        // other script wait for a block without holding a core: on a machine
        // of two cores, three threads polling would leave the note's thread a
        // turn only every time slice, and a hundred thousand pairs would take
        // most of an hour.
        private sealed class AudioThread
        {
            private readonly object played = new object();
            private long blocks;
            private float lastPeak;
            // The number of the last block that was not silent (the first is 1).
            private long lastSounding;
            public volatile bool Done;
            public volatile Exception Failure;

            public long Blocks
            {
                get { lock (played) return blocks; }
            }

            public long LastSounding
            {
                get { lock (played) return lastSounding; }
            }

            public float LastPeak
            {
                get { lock (played) return lastPeak; }
            }

            // The audio thread, after each block.
            public void Played(float peak)
            {
                lock (played) {
                    blocks++;
                    lastPeak = peak;
                    if (peak != 0f)
                        lastSounding = blocks;
                    Monitor.PulseAll(played);
                }
            }

            public void Failed(Exception e)
            {
                lock (played) {
                    Failure = e;
                    Monitor.PulseAll(played);
                }
            }

            // Waits until ready(blocks, lastSounding) holds; false if the
            // patience ran out first, the audio thread failed or playing is done.
            public bool WaitUntil(Func<long, long, bool> ready, TimeSpan patience)
            {
                var waited = System.Diagnostics.Stopwatch.StartNew();
                lock (played) {
                    while (!ready(blocks, lastSounding)) {
                        TimeSpan left = patience - waited.Elapsed;
                        if (Failure != null || Done || left <= TimeSpan.Zero)
                            return false;
                        // Done is set without a pulse: look again now and then.
                        Monitor.Wait(played, left < Recheck ? left : Recheck);
                    }
                    return true;
                }
            }

            private static readonly TimeSpan Recheck = TimeSpan.FromMilliseconds(10);
        }

        private static readonly Tuple<string, Func<ZelvoInstrumentBehaviour, bool>>[] Notes = {
            Tuple.Create<string, Func<ZelvoInstrumentBehaviour, bool>>("NoteOn", c => c.NoteOn(60)),
            // Due at once: made at the first frame of the block that takes it.
            Tuple.Create<string, Func<ZelvoInstrumentBehaviour, bool>>("NoteOnAt", c => c.NoteOnAt(AudioSettings.DspTime, 60)),
        };

        [Claim("a note sent right after a hard stop always sounds, while the audio thread drains other scripts' calls")]
        public static void NoteAfterAStopAlwaysSounds()
        {
            var silentNotes = new long[Notes.Length];
            for (int n = 0; n < Notes.Length; n++) {
                var note = Notes[n];
                Device.Use(Block, Rate);
                AudioSettings.DspTime = 0;
                Driven driven = Driven.Started(4, false);
                var audio = new AudioThread();
                var audioThread = new Thread(() => PlayBlocks(driven, audio)) { IsBackground = true };
                var writer = new Thread(() => WriteVolume(driven.Component, audio)) { IsBackground = true };
                long accepted = 0, silent = 0;
                try {
                    audioThread.Start();
                    writer.Start();
                    for (int i = 0; i < Pairs && audio.Failure == null; i++) {
                        driven.Component.AllNotesOff();
                        if (!note.Item2(driven.Component))
                            continue;
                        accepted++;
                        if (!SoundsAndStays(audio))
                            silent++;
                    }
                } finally {
                    audio.Done = true;
                    audioThread.Join();
                    writer.Join();
                    driven.Stop();
                }
                if (audio.Failure != null)
                    throw new CheckFailed(note.Item1 + ": audio thread failed: " + audio.Failure);
                Console.WriteLine("      {0}: {1} pairs, {2} notes accepted, {3} silent", note.Item1, Pairs, accepted,
                                  silent);
                Check.That(accepted > Pairs / 2, note.Item1 + ": most notes were refused");
                silentNotes[n] = silent;
            }
            for (int n = 0; n < Notes.Length; n++)
                Check.Equal(0L, silentNotes[n], Notes[n].Item1 + ": accepted notes that did not sound");
        }

        private static double BlockTime(int block)
        {
            return (double)block * Block / Rate;
        }

        private static void Play(Driven driven, int block)
        {
            var data = new float[Block * Channels];
            for (int i = 0; i < data.Length; i++)
                data[i] = 1f;
            AudioSettings.DspTime = BlockTime(block);
            driven.AudioFilterRead(data, Channels);
        }

        [Claim("a hard stop discards the notes and timed calls before it, waiting or queued, keeps plain writes, and makes what follows")]
        public static void StopDiscardsWhatCameBefore()
        {
            Device.Use(Block, Rate);
            Driven driven = Driven.Started(4, false);
            try {
                ZelvoInstrumentBehaviour c = driven.Component;
                c.NoteOn(60);
                // Taken into the schedule by block 0, due at block 3.
                c.SetParameterAt(BlockTime(3), ZelvoParameter.Volume, -6f);
                Play(driven, 0);
                // Still in the queue when the stop comes.
                c.SetParameterAt(BlockTime(3), ZelvoParameter.Volume, -7f);
                c.SetParameter(ZelvoParameter.Volume, -30f);
                c.NoteOn(64);
                c.AllNotesOff();
                c.NoteOn(67);
                c.SetParameterAt(BlockTime(2), ZelvoParameter.Volume, -12f);
                Play(driven, 1);
                Check.Same(-30f, driven.Volume, "level after the stop (the plain write before it)");
                Check.Equal("67", string.Join(" ", driven.HeldPitches), "notes held after the stop");
                for (int b = 2; b < 5; b++) {
                    Play(driven, b);
                    Check.Same(-12f, driven.Volume, "level in block " + b + " (the timed write after the stop)");
                }
                Check.Equal(3L, c.DiscardedEvents, "calls discarded");
            } finally {
                driven.Stop();
            }
        }

        // Rebuilds between a stop and the next block.
        private static readonly Tuple<string, Action<Driven>>[] Rebuilds = {
            Tuple.Create<string, Action<Driven>>("a device change", d => AudioSettings.Reconfigure(512, 44100)),
            Tuple.Create<string, Action<Driven>>("a disable and enable", d => { d.Disable(); d.Enable(); }),
        };

        [Claim("a hard stop sent before a rebuild stops the notes the new instrument is given, and keeps what follows")]
        public static void StopSurvivesARebuild()
        {
            foreach (var rebuild in Rebuilds) {
                string name = rebuild.Item1;
                Device.Use(Block, Rate);
                Driven driven = Driven.Started(4, false);
                try {
                    ZelvoInstrumentBehaviour c = driven.Component;
                    c.NoteOn(60);
                    c.NoteOnAt(BlockTime(2), 62);
                    Play(driven, 0);
                    c.NoteOn(63);
                    c.AllNotesOff();
                    c.NoteOn(64);
                    rebuild.Item2(driven);
                    for (int b = 1; b < 4; b++) {
                        Play(driven, b);
                        Check.Equal("64", string.Join(" ", driven.HeldPitches), name + ": notes held in block " + b);
                    }
                    Check.Equal(2L, c.DiscardedEvents, name + ": calls discarded");
                } finally {
                    driven.Stop();
                    Device.Use(Block, Rate);
                }
            }
        }

        // Whether the note just sent sounds in a block that started after it
        // (the second from now on) and still sounds two blocks later: a stop
        // seen one block late would cut it in the next.
        private static bool SoundsAndStays(AudioThread audio)
        {
            long first = audio.Blocks + 2;
            if (!audio.WaitUntil((blocks, lastSounding) => lastSounding >= first, Patience))
                return false;
            long later = audio.LastSounding + 2;
            return audio.WaitUntil((blocks, lastSounding) => blocks >= later, Patience) && audio.LastPeak != 0f;
        }

        // The engine's audio thread: blocks of a constant 1.0 one after the
        // other, the clock advancing by each.
        private static void PlayBlocks(Driven driven, AudioThread audio)
        {
            var data = new float[Block * Channels];
            try {
                while (!audio.Done) {
                    for (int i = 0; i < data.Length; i++)
                        data[i] = 1f;
                    driven.AudioFilterRead(data, Channels);
                    float peak = ToneMeter.Peak(data);
                    AudioSettings.DspTime += (double)Block / Rate;
                    audio.Played(peak);
                }
            } catch (Exception e) {
                audio.Failed(e);
            }
        }

        // Another script: WritesPerBlock volume writes, then waits for the next block.
        private static void WriteVolume(ZelvoInstrumentBehaviour component, AudioThread audio)
        {
            while (!audio.Done) {
                long block = audio.Blocks;
                for (int written = 0; written < WritesPerBlock; written++)
                    component.SetParameter(ZelvoParameter.Volume, written % 2 == 0 ? -24f : -20f);
                audio.WaitUntil((blocks, lastSounding) => blocks != block, Patience);
            }
        }
    }
}
