using System;
using System.Collections.Generic;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    // The instrument's frame clock and its scheduled calls, against a host
    // that makes the plain calls itself and cuts each block at their frames.
    public static class ScheduleClaims
    {
        private const int Channels = 6;
        private const int Rate = 48000;

        // One scheduled call: made ready before block `Before` is processed.
        private struct Planned
        {
            public int Before;
            public long Frame;
            public ZelvoEvent Event;
        }

        private static Planned At(long frame, ZelvoEvent item, int before = 0)
        {
            return new Planned { Before = before, Frame = frame, Event = item };
        }

        private sealed class Case
        {
            public string Name;
            public int BlockSize;
            public int Voices = 4;
            public int[] Blocks;  // frames of each Process call
            public Planned[] Events;
        }

        private static int[] Repeat(int frames, int count)
        {
            return Enumerable.Repeat(frames, count).ToArray();
        }

        // Notes, controllers and parameter writes spread over `blocks` blocks
        // by a fixed pseudo-random walk, some of them scheduled late. Hard
        // all-notes-offs keep voices free, so no note is stolen (a steal
        // prints a line).
        private static Planned[] Walk(int blockSize, int blocks, int count, int seed)
        {
            var random = new Random(seed);
            var events = new List<Planned>();
            for (int i = 0; i < count; i++) {
                long frame = random.Next(blockSize * blocks);
                int before = (int)(frame / blockSize);
                if (i % 7 == 3)
                    before = Math.Min(blocks - 1, before + 1 + random.Next(2));  // late by one or two blocks
                int pitch = 57 + random.Next(12);
                ZelvoEvent item;
                switch (i % 5) {
                case 0: item = ZelvoEvent.NoteOn(pitch, 100); break;
                case 1: item = ZelvoEvent.AllNotesOff(true); break;
                case 2: item = ZelvoEvent.SetParameter(ZelvoParameter.Volume, -random.Next(40)); break;
                case 3: item = ZelvoEvent.ControlChange(64, random.Next(128)); break;
                default: item = ZelvoEvent.SetParameter(2, -random.Next(40)); break;
                }
                events.Add(At(frame, item, before));
            }
            return events.ToArray();
        }

        private static readonly Case[] Cases = {
            new Case {
                Name = "block 256: first and last frames, several at one frame, late ones",
                BlockSize = 256, Voices = 8, Blocks = Repeat(256, 6),
                Events = new[] {
                    At(0, ZelvoEvent.NoteOn(69, 100)),
                    At(255, ZelvoEvent.NoteOn(76, 100)),
                    At(256, ZelvoEvent.NoteOff(69)),
                    // Only their order tells these apart: the last write wins.
                    At(300, ZelvoEvent.SetParameter(ZelvoParameter.Volume, -6f)),
                    At(300, ZelvoEvent.SetParameter(ZelvoParameter.Volume, -30f)),
                    At(300, ZelvoEvent.NoteOn(60, 100)),
                    At(511, ZelvoEvent.SetParameter(ZelvoParameter.Volume, -30f)),
                    At(511, ZelvoEvent.SetParameter(ZelvoParameter.Volume, -6f)),
                    // Late: for frames of block 2, scheduled once block 3 has begun.
                    At(600, ZelvoEvent.NoteOn(64, 100), 3),
                    At(520, ZelvoEvent.NoteOn(67, 100), 3),
                    At(767, ZelvoEvent.SetParameter(2, -20f), 3),
                    At(768, ZelvoEvent.SetParameter(2, -12f), 3),
                    At(1000, ZelvoEvent.AllNotesOff(false)),
                    At(1001, ZelvoEvent.NoteOn(72, 100)),
                    At(1279, ZelvoEvent.AllNotesOff(true)),
                },
            },
            new Case {
                Name = "block 64, 80 blocks: a walk of 200 calls",
                BlockSize = 64, Voices = 16, Blocks = Repeat(64, 80), Events = Walk(64, 80, 200, 18),
            },
            new Case {
                Name = "block 1: every frame its own block",
                BlockSize = 1, Blocks = Repeat(1, 300),
                Events = new[] {
                    At(0, ZelvoEvent.NoteOn(81, 100)), At(5, ZelvoEvent.NoteOn(88, 100)),
                    At(5, ZelvoEvent.NoteOff(81)), At(120, ZelvoEvent.SetParameter(ZelvoParameter.Panic, 1f)),
                    At(121, ZelvoEvent.SetParameter(ZelvoParameter.Panic, 0f)), At(121, ZelvoEvent.NoteOn(70, 100)),
                    At(200, ZelvoEvent.NoteOn(71, 100), 250),
                },
            },
            new Case {
                Name = "block 1000 with calls of 1000, 17, 0 and 500 frames, one voice",
                BlockSize = 1000, Voices = 1, Blocks = new[] { 1000, 17, 0, 500, 1000, 999 },
                Events = new[] {
                    At(999, ZelvoEvent.NoteOn(69, 100)), At(1000, ZelvoEvent.SetParameter(ZelvoParameter.Freq, 300f)),
                    At(1016, ZelvoEvent.AllNotesOff(true)), At(1016, ZelvoEvent.NoteOn(72, 100)),
                    At(1017, ZelvoEvent.SetParameter(ZelvoParameter.Freq, 500f)),
                    At(1017, ZelvoEvent.SetParameter(ZelvoParameter.Freq, 700f)),
                    At(1600, ZelvoEvent.NoteOff(72), 4), At(2517, ZelvoEvent.AllNotesOff(true)),
                    At(2517, ZelvoEvent.NoteOn(76, 100)), At(3515, ZelvoEvent.SetParameter(1, -3f)),
                },
            },
        };

        private static long[] Starts(Case c)
        {
            var starts = new long[c.Blocks.Length + 1];
            for (int b = 0; b < c.Blocks.Length; b++)
                starts[b + 1] = starts[b] + c.Blocks[b];
            return starts;
        }

        private static float[] Input(int frames, int block)
        {
            return Score.Pattern(Math.Max(1, frames) * Channels, 500 + block);
        }

        // The scheduled instrument, block by block.
        private static List<float[]> PlayScheduled(Case c, bool outOfPlace, out ZelvoInstrument instrument)
        {
            instrument = new ZelvoInstrument(c.BlockSize, c.Voices);
            instrument.Init(Rate);
            var output = new List<float[]>();
            for (int b = 0; b < c.Blocks.Length; b++) {
                foreach (Planned p in c.Events.Where(p => p.Before == b))
                    Check.That(instrument.ScheduleAt(p.Frame, p.Event), c.Name + ": a call refused");
                float[] data = Input(c.Blocks[b], b);
                if (outOfPlace) {
                    var result = new float[data.Length];
                    instrument.Process(data, result, c.Blocks[b], Channels);
                    data = result;
                } else {
                    instrument.Process(data, c.Blocks[b], Channels);
                }
                output.Add(data);
            }
            return output;
        }

        // The host that cuts: each call is due at its frame, or at the first
        // frame processed after it was made ready; it makes the plain calls
        // between the pieces.
        private static List<float[]> PlayCut(Case c)
        {
            long[] starts = Starts(c);
            var due = c.Events.Select((p, order) => new {
                p.Event, p.Frame, Order = order, At = Math.Max(p.Frame, starts[p.Before]),
            }).OrderBy(e => e.At).ThenBy(e => e.Frame).ThenBy(e => e.Order).ToList();
            var output = new List<float[]>();
            using (var instrument = new ZelvoInstrument(c.BlockSize, c.Voices)) {
                instrument.Init(Rate);
                for (int b = 0; b < c.Blocks.Length; b++) {
                    float[] data = Input(c.Blocks[b], b);
                    int done = 0;
                    foreach (var e in due.Where(e => e.At >= starts[b] && e.At < starts[b + 1])) {
                        int at = (int)(e.At - starts[b]);
                        if (at > done) {
                            instrument.Process(data, done, at - done, Channels);
                            done = at;
                        }
                        e.Event.ApplyTo(instrument);
                    }
                    instrument.Process(data, done, c.Blocks[b] - done, Channels);
                    output.Add(data);
                }
            }
            return output;
        }

        [Claim("scheduled calls sound bit for bit as a host that cuts its blocks at their frames, in place and out of place")]
        public static void ScheduledEqualsCutHost()
        {
            foreach (Case c in Cases) {
                List<float[]> expected = PlayCut(c);
                foreach (bool outOfPlace in new[] { false, true }) {
                    string name = c.Name + (outOfPlace ? " (out of place)" : "");
                    ZelvoInstrument instrument;
                    List<float[]> actual = PlayScheduled(c, outOfPlace, out instrument);
                    using (instrument) {
                        long[] starts = Starts(c);
                        for (int b = 0; b < c.Blocks.Length; b++) {
                            for (int i = 0; i < c.Blocks[b] * Channels; i++)
                                Check.Same(expected[b][i], actual[b][i], name + ": block " + b + " sample " + i);
                        }
                        int late = c.Events.Count(p => p.Frame < starts[p.Before]);
                        Check.Equal((long)late, instrument.LateEvents, name + ": late calls");
                        Check.Equal(0L, instrument.RefusedEvents, name + ": refused calls");
                        Check.Equal(starts[c.Blocks.Length], instrument.Frame, name + ": frame clock at the end");
                    }
                }
            }
        }

        [Claim("the cut host's reference differs from making every call at the start of its block")]
        public static void CuttingMatters()
        {
            // Guards the claim above against a reference that could not tell.
            Case c = Cases[3];
            long[] starts = Starts(c);
            var blockStart = new Case {
                Name = c.Name, BlockSize = c.BlockSize, Voices = c.Voices, Blocks = c.Blocks,
                Events = c.Events.Select(p => {
                    int block = Array.FindLastIndex(starts, s => s <= p.Frame);
                    return At(starts[Math.Max(block, p.Before)], p.Event, p.Before);
                }).ToArray(),
            };
            List<float[]> cut = PlayCut(c), early = PlayCut(blockStart);
            bool differ = false;
            for (int b = 0; b < c.Blocks.Length && !differ; b++)
                differ = !cut[b].SequenceEqual(early[b]);
            Check.That(differ, "calls at their frames sound the same as calls at the start of their blocks");
        }

        [Claim("the schedule hands calls out earliest first, in adding order at one time, through adds, takes, clears and removals by owner")]
        public static void ScheduleOrder()
        {
            // The times of the calls added, from the call's number: scattered
            // over few times (many ties), or mostly rising with some ties and
            // some calls for an earlier time, as a player adds them.
            var timings = new[] {
                Tuple.Create("scattered times", (Func<Random, int, long>)((random, number) => random.Next(40))),
                Tuple.Create("mostly rising times", (Func<Random, int, long>)((random, number) =>
                    number / 2 + random.Next(3) - (random.Next(8) == 0 ? random.Next(30) : 0))),
            };
            foreach (var timing in timings)
                CheckScheduleOrder(timing.Item1, timing.Item2);
        }

        private static void CheckScheduleOrder(string timing, Func<Random, int, long> timeOf)
        {
            var random = new Random(5);
            var limits = new Random(9);
            var schedule = new ZelvoSchedule<long>(64);
            var model = new List<Tuple<long, int>>();  // (time, call number), in adding order
            Func<int, int> ownerOf = number => 1 + number % 3;
            for (int step = 0, number = 0; step < 20000; step++) {
                string at = " at step " + step + " of " + timing;
                int choice = random.Next(100);
                if (choice < 55) {
                    long time = timeOf(random, number);
                    bool added = schedule.TryAdd(time, ZelvoEvent.NoteOn(number % 128, number / 128).From(ownerOf(number)));
                    Check.Equal(model.Count < 64, added, "add" + at);
                    if (added)
                        model.Add(Tuple.Create(time, number++));
                } else if (choice < 98) {
                    long peeked;
                    Check.Equal(model.Count > 0, schedule.TryPeek(out peeked), "peek" + at);
                    if (model.Count == 0)
                        continue;
                    Tuple<long, int> next = model.OrderBy(m => m.Item1).First();  // stable: the first added wins ties
                    model.Remove(next);
                    ZelvoEvent taken = schedule.Take();
                    Check.Equal(next.Item1, peeked, "time peeked" + at);
                    Check.Equal(next.Item2, taken.Number + 128 * taken.Amount, "call taken" + at);
                } else if (choice < 99) {
                    int owner = 1 + random.Next(3);
                    int owned = model.Count(m => ownerOf(m.Item2) == owner);
                    Check.Equal(owned, schedule.RemoveOwnedBy(owner), "calls removed" + at);
                    model.RemoveAll(m => ownerOf(m.Item2) == owner);
                } else {
                    schedule.Clear();
                    model.Clear();
                }
                Check.Equal(model.Count, schedule.Count, "count" + at);
                long limit = timeOf(limits, number);
                Check.Equal(model.Count(m => m.Item1 < limit), schedule.CountBefore(limit), "calls before " + limit + at);
            }
        }

        [Claim("the frame clock starts at 0 after Init and advances by the frames of every Process call")]
        public static void FrameClock()
        {
            using (var instrument = new ZelvoInstrument(256, 4)) {
                Check.Equal(0L, instrument.Frame, "before Init");
                instrument.Init(Rate);
                var data = new float[512 * 2];
                instrument.Process(data, 256, 2);
                instrument.Process(data, 3, 100, 2);
                instrument.Process(data, data, 0, 2);
                instrument.Process(data, data, 300, 1);
                Check.Equal(656L, instrument.Frame, "after 256, 100, 0 and 300 frames");
                instrument.Init(44100);
                Check.Equal(0L, instrument.Frame, "after a second Init");
            }
        }

        [Claim("a full schedule refuses and counts calls, takes them again once made, and refuses bad capacities")]
        public static void FullScheduleRefuses()
        {
            using (var instrument = new ZelvoInstrument(64, 4, 4)) {
                instrument.Init(Rate);
                Check.Equal(4, instrument.ScheduleCapacity, "capacity");
                Check.That(instrument.NoteOnAt(10, 60, 100), "1st refused");
                Check.That(instrument.NoteOffAt(20, 60), "2nd refused");
                Check.That(instrument.ControlChangeAt(30, 123, 0), "3rd refused");
                Check.That(instrument.SetParameterAt(40, 2, -6f), "4th refused");
                Check.That(!instrument.AllNotesOffAt(50, true), "a 5th call fitted into four places");
                Check.That(!instrument.SetParameterAt(50, ZelvoParameter.Volume, -6f), "a 6th call fitted");
                Check.Equal(2L, instrument.RefusedEvents, "refused calls");
                var data = new float[64 * 2];
                instrument.Process(data, 64, 2);
                Check.Same(-6f, instrument.GetParameter(ZelvoParameter.Volume), "volume after its frame");
                for (int i = 0; i < 4; i++)
                    Check.That(instrument.SetParameterAt(1000 + i, ZelvoParameter.Volume, -i), "room again: " + i);
                Check.Equal(2L, instrument.RefusedEvents, "refused calls after the schedule emptied");
            }
            using (var single = new ZelvoInstrument(64, 1)) {
                Check.That(!single.SetParameterAt(0, ZelvoParameter.Panic, 1f), "Panic scheduled with one voice");
                Check.Equal(0L, single.RefusedEvents, "an absent parameter counted as refused");
            }
            foreach (int capacity in new[] { 0, -1, ZelvoInstrument.MaxScheduleCapacity + 1 })
                Check.Throws<ArgumentOutOfRangeException>(() => new ZelvoInstrument(64, 4, capacity),
                                                          "schedule capacity " + capacity);
        }

        [Claim("scheduling calls and processing them allocate no managed memory")]
        public static void SchedulingAllocatesNothing()
        {
            using (var instrument = new ZelvoInstrument(256, 4)) {
                instrument.Init(Rate);
                var data = new float[256 * 2];
                // Each round frees every voice first, so no call prints a line.
                Action round = () => {
                    long start = instrument.Frame;
                    instrument.AllNotesOffAt(start - 1, true);
                    for (int i = 0; i < 64; i++)
                        instrument.SetParameterAt(start + (i * 37) % 256, ZelvoParameter.Volume, -i);
                    instrument.NoteOnAt(start + 10, 60, 100);
                    instrument.NoteOffAt(start + 100, 60);
                    instrument.NoteOnAt(start + 100, 62, 100);
                    instrument.ControlChangeAt(start + 200, 64, 127);
                    instrument.NoteOnAt(start + 255, 64, 100);
                    instrument.Process(data, 256, 2);
                };
                round();
                long before = GC.GetAllocatedBytesForCurrentThread();
                for (int i = 0; i < 200; i++)
                    round();
                Check.Equal(0L, GC.GetAllocatedBytesForCurrentThread() - before, "bytes allocated");
                Check.Equal(201L, instrument.LateEvents, "late calls");
            }
        }
    }
}
