using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // A MIDI player stopped on a mixer instance, its effect driven as the
    // Audio Mixer drives it (MixerHost), against the plain instrument given
    // the same notes and the releases a stop owes.
    public static class MixerStopClaims
    {
        private const int Rate = 48000, Block = 512;
        private const ulong Start = 48000UL * 60 + 17;
        private const long Lead = 300;

        private static double TimeOf(long frame)
        {
            return ((double)Start + frame) / Rate;
        }

        private static long FrameOf(double dspTime)
        {
            return (long)Math.Floor(dspTime * Rate + 0.5) - (long)Start;
        }

        // Forwards to the mixer instance and keeps what it took, before
        // which block.
        private sealed class Taken : IZelvoEventTarget
        {
            public readonly IZelvoEventTarget Target;
            public readonly List<Tuple<int, double, ZelvoEvent>> Calls = new List<Tuple<int, double, ZelvoEvent>>();
            public int Block;

            public Taken(IZelvoEventTarget target)
            {
                Target = target;
            }

            public bool ScheduleAt(double dspTime, ZelvoEvent call)
            {
                bool taken = Target.ScheduleAt(dspTime, call);
                if (taken)
                    Calls.Add(Tuple.Create(Block, dspTime, call));
                return taken;
            }
        }

        // (second, pitch, on): a note held past the stop, a run of short
        // ones, a note that starts and ends within Schedule Ahead of the stop
        // and one that starts there and ends after it.
        private static readonly byte[] Song = MidiBytes.Notes(
            new[] {
                MidiBytes.On(0, 60), MidiBytes.Off(2.0, 60),
                MidiBytes.On(0.55, 62), MidiBytes.Off(0.62, 62),
                MidiBytes.On(0.6, 64), MidiBytes.Off(1.5, 64),
            }.Concat(Enumerable.Range(0, 12).SelectMany(n => new[] {
                MidiBytes.On(n * 0.1, 70 + n), MidiBytes.Off(n * 0.1 + 0.05, 70 + n) }))
             .ToArray());

        [Claim("a MIDI player stopped on a mixer instance releases its notes as the plain instrument given those releases, and owes no cancel")]
        public static void StopOnAMixerInstanceReleasesItsNotes()
        {
            Device.Use(Block, Rate);
            const int instance = 18, stopBefore = 47, silentBlock = 80, blocks = 90;
            double clock = AudioSettings.DspTime;
            var mixer = new ZelvoMixerInstrument(instance);
            var taken = new Taken(mixer);
            var player = new ZelvoMidiPlayer { Target = taken };
            FieldInfo owed = typeof(ZelvoMidiPlayer).GetField("owedCancels",
                                                              BindingFlags.Instance | BindingFlags.NonPublic);
            Func<int, float[]> input = b => b == silentBlock ? new float[Block * 2] : Score.Pattern(Block * 2, 700 + b);
            List<float> mixed;
            int owedAfter;
            try {
                using (var effect = new MixerEffect(Rate, Block, Start)) {
                    effect.Instance = instance;
                    // A script's own note, which the player's stop must leave sounding.
                    Check.That(mixer.NoteOnAt(TimeOf(0), 50), "the script's note was refused");
                    player.Load(Song);
                    AudioSettings.DspTime = TimeOf(0);
                    Check.That(player.Play(TimeOf(Lead)), "the player did not start");
                    mixed = MixerClaims.EffectBlocks(effect, blocks, input, b => {
                        AudioSettings.DspTime = TimeOf((long)b * Block);
                        taken.Block = b;
                        if (b == stopBefore)
                            player.Stop();
                        Driven.Send(player, "Update");
                    });
                }
                owedAfter = ((List<int>)owed.GetValue(player)).Count;
            } finally {
                AudioSettings.DspTime = clock;
            }

            // The player's notes still open at the stop: each is released at
            // its own frame or the stop's, whichever is later.
            var open = new List<Tuple<long, int>>();
            foreach (var call in taken.Calls.Where(c => c.Item3.Kind != ZelvoEventKind.Cancel)) {
                if (call.Item3.Kind == ZelvoEventKind.NoteOn)
                    open.Add(Tuple.Create(FrameOf(call.Item2), call.Item3.Number));
                else
                    open.RemoveAt(open.FindIndex(note => note.Item2 == call.Item3.Number));
            }
            long stopFrame = (long)stopBefore * Block;
            Check.That(open.Any(note => note.Item1 < stopFrame) && open.Any(note => note.Item1 > stopFrame),
                       "the stop comes with no note held or none scheduled ahead");
            List<float> expected = MixerClaims.PlainBlocks(Block, blocks, input, (plain, b) => {
                if (b == 0)
                    plain.ScheduleAt(0, ZelvoEvent.NoteOn(50, 100));
                foreach (var call in taken.Calls.Where(c => c.Item1 == b && c.Item3.Kind != ZelvoEventKind.Cancel))
                    plain.ScheduleAt(Math.Max(FrameOf(call.Item2), plain.Frame), call.Item3);
                if (b == stopBefore) {
                    foreach (var note in open)
                        plain.ScheduleAt(Math.Max(note.Item1, stopFrame), ZelvoEvent.NoteOff(note.Item2));
                }
            });
            MixerClaims.SameSamples(expected, mixed, "the stopped player's effect against the plain instrument");
            // Past the silent block only the script's note is left to sound.
            Check.That(mixed.Skip((silentBlock + 1) * Block * 2).Any(sample => sample != 0),
                       "the script's note was stopped with the player's");
            Check.Equal(0, owedAfter, "cancels the player still owes after " + (blocks - stopBefore) + " Updates");
        }

        [Claim("a stop a full mixer queue refused in part sends, when offered again, only the releases not yet taken")]
        public static void RetriedStopSendsOnlyWhatWasRefused()
        {
            Device.Use(Block, Rate);
            const int instance = 19, owner = 5, blocks = 8, silentBlock = 4;
            var mixer = new ZelvoMixerInstrument(instance);
            Func<int, float[]> input = b => b == silentBlock ? new float[Block * 2] : Score.Pattern(Block * 2, 900 + b);
            // The owner's notes, oldest first, then a script's note on the
            // owner's first pitch, which a release sent twice would take.
            int[] pitches = { 62, 60, 64 };
            // Taken by the first stop, then by the stop offered again.
            bool[] answers = new bool[3];
            int room = 0;
            List<float> mixed;
            using (var effect = new MixerEffect(Rate, Block, Start)) {
                effect.Instance = instance;
                mixed = MixerClaims.EffectBlocks(effect, blocks, input, b => {
                    if (b == 0) {
                        foreach (int pitch in pitches)
                            Check.That(mixer.ScheduleAt(TimeOf(0), ZelvoEvent.NoteOn(pitch, 100).From(owner)),
                                       "the owner's note " + pitch + " was refused");
                        Check.That(mixer.NoteOnAt(TimeOf(0), 62), "the script's note was refused");
                    } else if (b == 1) {
                        // Notes of no pitch fill the queue (block 1 plays
                        // them); as many less one leave it one place at block 2.
                        while (room < 100000 && mixer.NoteOn(-1))
                            room++;
                        Check.That(room > 3 && room < 100000, "the queue took " + room);
                    } else if (b == 2) {
                        for (int i = 0; i + 1 < room; i++)
                            Check.That(mixer.NoteOn(-1), "the queue filled early");
                        answers[0] = mixer.ScheduleAt(TimeOf(2 * Block), ZelvoEvent.Cancel(owner));
                    } else if (b == 3) {
                        answers[1] = mixer.ScheduleAt(TimeOf(3 * Block), ZelvoEvent.Cancel(owner));
                        answers[2] = mixer.ScheduleAt(TimeOf(3 * Block), ZelvoEvent.Cancel(owner));
                    }
                });
            }
            Check.That(!answers[0] && answers[1] && answers[2],
                       "the stop's answers, full queue, offered again, once more: " + string.Join(" ", answers));
            List<float> expected = MixerClaims.PlainBlocks(Block, blocks, input, (plain, b) => {
                if (b == 0) {
                    foreach (int pitch in pitches.Concat(new[] { 62 }))
                        plain.ScheduleAt(0, ZelvoEvent.NoteOn(pitch, 100));
                } else if (b == 2) {
                    plain.ScheduleAt(plain.Frame, ZelvoEvent.NoteOff(62));
                } else if (b == 3) {
                    plain.ScheduleAt(plain.Frame, ZelvoEvent.NoteOff(60));
                    plain.ScheduleAt(plain.Frame, ZelvoEvent.NoteOff(64));
                }
            });
            MixerClaims.SameSamples(expected, mixed, "the effect against the plain instrument given each release once");
            Check.That(mixed.Skip((silentBlock + 1) * Block * 2).Any(sample => sample != 0),
                       "the script's note was released by the owner's stop");
        }

        // How many players' notes the instrument remembers as open.
        private static int OpenNotes(ZelvoMixerInstrument mixer)
        {
            object owned = typeof(ZelvoMixerInstrument).GetField("owned", BindingFlags.Instance | BindingFlags.NonPublic)
                                                       .GetValue(mixer);
            return (int)owned.GetType().GetProperty("Count").GetValue(owned);
        }

        [Claim("a mixer instance remembers no note of balanced players on four threads, and at most its bound of unbalanced ones")]
        public static void OwnedNotesStayBounded()
        {
            Device.Use(Block, Rate);
            const int instance = 20, threads = 4, pairs = 3000;
            var mixer = new ZelvoMixerInstrument(instance);
            using (var effect = new MixerEffect(Rate, Block, Start)) {
                effect.Instance = instance;
                int running = threads;
                var senders = Enumerable.Range(0, threads).Select(t => new Thread(() => {
                    for (int n = 0; n < pairs; n++) {
                        int pitch = 40 + (n + t) % 40;
                        double at = TimeOf(n);
                        // A full queue waits for the blocks the mixer plays.
                        while (!mixer.ScheduleAt(at, ZelvoEvent.NoteOn(pitch, 100).From(100 + t)))
                            Thread.Yield();
                        while (!mixer.ScheduleAt(at, ZelvoEvent.NoteOff(pitch).From(100 + t)))
                            Thread.Yield();
                    }
                    Interlocked.Decrement(ref running);
                })).ToArray();
                foreach (var sender in senders)
                    sender.Start();
                var output = new float[Block * 2];
                while (Volatile.Read(ref running) > 0)
                    effect.Play(Score.Pattern(Block * 2, 5), output);
                foreach (var sender in senders)
                    sender.Join();
                // Blocks past the last note's frame, so the queue holds nothing the
                // unbalanced player below would be refused for.
                for (int b = 0; b <= pairs / Block + 1; b++)
                    effect.Play(Score.Pattern(Block * 2, 5), output);
                Check.Equal(0, OpenNotes(mixer), "notes remembered after balanced players");
                // A player that never sends its note-offs.
                for (int n = 0; n < 3 * ZelvoMixerOwnedNotes.Capacity; n++) {
                    Check.That(mixer.ScheduleAt(TimeOf(n), ZelvoEvent.NoteOn(60, 100).From(200)), "a note was refused");
                    if (n % 1000 == 999)
                        effect.Play(Score.Pattern(Block * 2, 6), output);
                }
                Check.Equal(ZelvoMixerOwnedNotes.Capacity, OpenNotes(mixer), "notes remembered of an unbalanced player");
                Check.That(mixer.ScheduleAt(TimeOf(0), ZelvoEvent.Cancel(200)), "the unbalanced player's stop was refused");
                Check.Equal(0, OpenNotes(mixer), "notes remembered after its stop");
            }
        }
    }
}
