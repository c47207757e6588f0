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

        private sealed class AudioThread
        {
            public long Blocks;
            public float LastPeak;
            // The number of the last block that was not silent (the first is 1).
            public long LastSounding;
            public volatile bool Done;
            public Exception Failure;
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

        // Whether the note just sent sounds in a block that started after it
        // (the second from now on) and still sounds two blocks later: a stop
        // seen one block late would cut it in the next.
        private static bool SoundsAndStays(AudioThread audio)
        {
            long first = Interlocked.Read(ref audio.Blocks) + 2;
            var waited = System.Diagnostics.Stopwatch.StartNew();
            while (Interlocked.Read(ref audio.LastSounding) < first) {
                if (waited.Elapsed > Patience || audio.Failure != null)
                    return false;
                Thread.Yield();
            }
            long later = Interlocked.Read(ref audio.LastSounding) + 2;
            while (Interlocked.Read(ref audio.Blocks) < later && audio.Failure == null)
                Thread.Yield();
            return Volatile.Read(ref audio.LastPeak) != 0f;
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
                    Volatile.Write(ref audio.LastPeak, peak);
                    if (peak != 0f)
                        Interlocked.Exchange(ref audio.LastSounding, audio.Blocks + 1);
                    AudioSettings.DspTime += (double)Block / Rate;
                    Interlocked.Increment(ref audio.Blocks);
                }
            } catch (Exception e) {
                audio.Failure = e;
            }
        }

        private static void WriteVolume(ZelvoInstrumentBehaviour component, AudioThread audio)
        {
            long block = -1;
            int written = 0;
            while (!audio.Done) {
                long now = Interlocked.Read(ref audio.Blocks);
                if (now != block) {
                    block = now;
                    written = 0;
                }
                if (written < WritesPerBlock) {
                    component.SetParameter(ZelvoParameter.Volume, written % 2 == 0 ? -24f : -20f);
                    written++;
                } else {
                    Thread.Yield();
                }
            }
        }
    }
}
