using System;
using System.Collections.Generic;
using System.Linq;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // ZelvoMidiPlayer among other players, across pauses of its source, a
    // clock that jumps, and starts between two frames: the engine's frames
    // driven by hand, an Update with dspTime at the block about to sound and
    // then that block's callback (none while the source does not play).
    public static class PlayerFollowsClaims
    {
        private const int Block = 1024;
        private const int Rate = 48000;
        private const int Channels = 2;
        private const int Voices = 8;
        private const double Start = 37.25;

        // Pitch 50 held for ten seconds, and 52 from the first second.
        private static readonly byte[] Held =
            MidiBytes.Notes(MidiBytes.On(0, 50), MidiBytes.On(1, 52), MidiBytes.Off(10, 50), MidiBytes.Off(10, 52));

        // Twenty short notes from pitch 80 up, one every tenth of a second.
        private static readonly byte[] Run =
            MidiBytes.Notes(Enumerable.Range(0, 20)
                .SelectMany(n => new[] { MidiBytes.On(n * 0.1, 80 + n), MidiBytes.Off(n * 0.1 + 0.05, 80 + n) })
                .ToArray());

        private static double BlockTime(double block)
        {
            return Start + block * Block / Rate;
        }

        // One frame of the game at `block` (Updates of every player), then
        // that block's callback unless `audio` is false.
        private static float[] Frame(Driven driven, double block, bool audio, params ZelvoMidiPlayer[] players)
        {
            AudioSettings.DspTime = BlockTime(block);
            foreach (ZelvoMidiPlayer player in players)
                Driven.Send(player, "Update");
            float[] data = Ones();
            if (audio)
                driven.AudioFilterRead(data, Channels);
            return data;
        }

        // A block of what Tone Only plays into the filter.
        private static float[] Ones()
        {
            var data = new float[Block * Channels];
            for (int i = 0; i < data.Length; i++)
                data[i] = 1f;
            return data;
        }

        // The plain instrument as the component starts it, and its next
        // block of what `reference` schedules, on Tone Only's constant.
        private static ZelvoInstrument Plain()
        {
            var plain = new ZelvoInstrument(Block, Voices);
            plain.Init(Rate);
            plain.SetParameter(ZelvoParameter.Volume, -24f);
            return plain;
        }

        // Run as the plain instrument plays it from `frame` of its clock.
        private static ZelvoMidiSchedule RunFrom(long frame)
        {
            var reference = new ZelvoMidiSchedule(ZelvoMidiFile.Read(Run), Rate);
            reference.Start(frame);
            return reference;
        }

        private static float[] PlainBlock(ZelvoInstrument plain, ZelvoMidiSchedule reference)
        {
            float[] expected = Ones();
            reference.ScheduleInto(plain, plain.Frame + Block);
            plain.Process(expected, Block, Channels);
            return expected;
        }

        private static ZelvoMidiPlayer Playing(Driven driven, byte[] midi, double start)
        {
            var player = new ZelvoMidiPlayer { Instrument = driven.Component };
            player.Load(midi);
            Check.That(player.Play(start), "Play refused");
            return player;
        }

        [Claim("a MIDI player's Stop releases its own notes and takes back its own calls, and no other player's")]
        public static void StopLeavesOtherPlayersAlone()
        {
            Device.Use(Block, Rate);
            AudioSettings.DspTime = Start;
            Driven driven = Driven.Started(Voices, false);
            // The other player on an instrument of its own, for what it alone sounds like.
            Driven alone = Driven.Started(Voices, false);
            try {
                ZelvoMidiPlayer held = Playing(driven, Held, Start);
                ZelvoMidiPlayer run = Playing(driven, Run, Start);
                ZelvoMidiPlayer reference = Playing(alone, Held, Start);
                int b = 0;
                for (; b < 10; b++) {
                    Frame(driven, b, true, held, run);
                    Frame(alone, b, true, reference);
                }
                Check.That(driven.HeldPitches.Contains(50), "the held note is not sounding");
                Check.That(driven.HeldPitches.Any(p => p >= 80), "the stopped player holds no note to release");
                long discarded = driven.Component.DiscardedEvents;
                run.Stop();
                // Past the second when the held player's next note comes.
                for (; b < 70; b++) {
                    // One block of silence lets the released voices fall quiet.
                    bool silence = b == 11;
                    float[] played = Frame(driven, b, !silence, held, run);
                    float[] expected = Frame(alone, b, !silence, reference);
                    if (silence) {
                        driven.AudioFilterRead(new float[Block * Channels], Channels);
                        alone.AudioFilterRead(new float[Block * Channels], Channels);
                    }
                    int[] pitches = driven.HeldPitches;
                    Check.That(pitches.Contains(50), "block " + b + ": the other player's note was stopped");
                    Check.That(pitches.All(p => p < 80), "block " + b + ": the stopped player still holds a note");
                    for (int i = 0; b > 11 && i < played.Length; i++) {
                        if (Math.Abs(played[i] - expected[i]) > 1e-5f)
                            throw new CheckFailed(string.Format("block {0} sample {1}: {2:R}, the other player alone {3:R}",
                                                                b, i, played[i], expected[i]));
                    }
                }
                Check.That(driven.HeldPitches.Contains(52), "the other player's later note never came");
                Check.That(held.IsPlaying, "the other player stopped");
                Check.That(driven.Component.DiscardedEvents > discarded, "nothing the stopped player sent was taken back");
            } finally {
                driven.Stop();
                alone.Stop();
            }
        }

        [Claim("changing a MIDI player's instrument while it plays stops it on the old instrument first")]
        public static void NewInstrumentStopsTheOld()
        {
            Device.Use(Block, Rate);
            AudioSettings.DspTime = Start;
            Driven first = Driven.Started(Voices, true);
            Driven second = Driven.Started(Voices, true);
            try {
                ZelvoMidiPlayer player = Playing(first, Held, Start);
                for (int b = 0; b < 10; b++)
                    Frame(first, b, true, player);
                Check.That(first.HeldPitches.Contains(50), "the note is not sounding");
                player.Instrument = second.Component;
                Check.That(!player.IsPlaying, "still playing after the change");
                for (int b = 10; b < 20; b++) {
                    Frame(first, b, true, player);
                    Frame(second, b, true);
                }
                Check.Equal(0, first.HeldPitches.Length, "notes left on the old instrument");
            } finally {
                first.Stop();
                second.Stop();
            }
        }

        // What keeps a component's audio from running, and what ends it.
        private static readonly Tuple<string, Action<AudioSource, Driven>, Action<AudioSource, Driven>>[] Holds = {
            Tuple.Create<string, Action<AudioSource, Driven>, Action<AudioSource, Driven>>(
                "a paused source", (s, d) => s.Pause(), (s, d) => s.UnPause()),
            Tuple.Create<string, Action<AudioSource, Driven>, Action<AudioSource, Driven>>(
                "a stopped source", (s, d) => s.Stop(), (s, d) => s.Play()),
            Tuple.Create<string, Action<AudioSource, Driven>, Action<AudioSource, Driven>>(
                "a virtual source", (s, d) => s.Virtual = true, (s, d) => s.Virtual = false),
            Tuple.Create<string, Action<AudioSource, Driven>, Action<AudioSource, Driven>>(
                "a disabled component", (s, d) => d.Component.enabled = false, (s, d) => d.Component.enabled = true),
        };

        [Claim("a MIDI player holds while its source does not play and goes on where it was, shifted, without a flood")]
        public static void PlayerHoldsWithItsSource()
        {
            foreach (var hold in Holds) {
                string name = hold.Item1;
                Device.Use(Block, Rate);
                AudioSettings.DspTime = Start;
                var game = new GameObject("instrument");
                AudioSource source = game.AddComponent<AudioSource>();
                source.Play();
                Driven driven = Driven.Started(Voices, true, game.AddComponent<ZelvoInstrumentBehaviour>());
                try {
                    ZelvoMidiPlayer player = Playing(driven, Run, Start + 0.05);
                    var heard = new HashSet<int>();
                    int b = 0;
                    for (; b < 30; b++) {
                        Frame(driven, b, true, player);
                        heard.UnionWith(driven.HeldPitches);
                    }
                    Check.That(heard.Count > 3 && heard.Max() < 99, name + ": not into the file before the hold");
                    hold.Item2(source, driven);
                    // Thirty seconds with no callback.
                    for (double t = b; t < b + 30.0 * Rate / Block; t += 10)
                        Frame(driven, t, false, player);
                    Check.That(player.IsHeld, name + ": the player did not hold");
                    hold.Item3(source, driven);
                    long late = driven.Component.LateEvents;
                    for (int resumed = 0; resumed < 120; resumed++) {
                        Frame(driven, b + 30.0 * Rate / Block + resumed, true, player);
                        heard.UnionWith(driven.HeldPitches);
                    }
                    Check.Equal(late, driven.Component.LateEvents, name + ": calls late after the resume");
                    Check.That(Enumerable.Range(80, 20).All(heard.Contains), name + ": notes of the file never played");
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("a looping MIDI player plays on after days, and passes it missed are skipped, not played at once")]
        public static void LoopsSkipMissedPasses()
        {
            // A clock that jumps past four days (every pass before it missed),
            // and Loop turned on long after a single pass ended.
            var cases = new[] {
                Tuple.Create("four days on", true, 4 * ZelvoMidiFile.LongestSeconds + 7.3),
                Tuple.Create("Loop turned on after the end", false, 30.0),
            };
            foreach (var c in cases) {
                Device.Use(Block, Rate);
                AudioSettings.DspTime = Start;
                Driven driven = Driven.Started(Voices, true);
                try {
                    var player = new ZelvoMidiPlayer { Instrument = driven.Component, Loop = c.Item2 };
                    player.Load(Run);
                    Check.That(player.Play(Start), c.Item1 + ": Play refused");
                    for (int b = 0; b < 3; b++)
                        Frame(driven, b, true, player);
                    double later = c.Item3 * Rate / Block;
                    Frame(driven, later, false, player);
                    player.Loop = true;
                    var heard = new HashSet<int>();
                    long late = driven.Component.LateEvents;
                    for (int b = 1; b < 200; b++) {
                        Frame(driven, later + b, true, player);
                        heard.UnionWith(driven.HeldPitches);
                    }
                    // Late at most: what was scheduled ahead (0.2 s) before the
                    // jump, and what lies within one buffer behind the clock.
                    Check.That(driven.Component.LateEvents - late <= 5,
                               c.Item1 + ": " + (driven.Component.LateEvents - late) + " calls late at once");
                    Check.That(Enumerable.Range(80, 20).All(heard.Contains), c.Item1 + ": the loop went silent");
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("a MIDI player started between two frames keeps the file's spacing to the frame")]
        public static void StartSnapsToOneFrame()
        {
            foreach (double between in new[] { 0.5, 0.5 - 1e-7, 0.5 + 1e-7, 0.25 }) {
                string name = "start at frame + " + between;
                double start = Start + (2000 + between) / Rate;
                Device.Use(Block, Rate);
                AudioSettings.DspTime = Start;
                Driven driven = Driven.Started(Voices, true);
                try {
                    ZelvoMidiPlayer player = Playing(driven, Run, start);
                    long lead = (long)Math.Floor(start * Rate + 0.5) - (long)(Start * Rate);
                    ZelvoMidiSchedule reference = RunFrom(lead);
                    using (ZelvoInstrument plain = Plain()) {
                        for (int b = 0; b < 60; b++) {
                            float[] expected = PlainBlock(plain, reference);
                            float[] played = Frame(driven, b, true, player);
                            for (int i = 0; i < played.Length; i++)
                                Check.Same(expected[i], played[i], name + ": block " + b + " sample " + i);
                        }
                    }
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("a MIDI player plays on while the listener's pause holds dspTime still under its playing source, and after it")]
        public static void PlayerKeepsTimeOnAFrozenClock()
        {
            // The file's last note comes 1.99 s in, 93 blocks: some of it
            // plays after the thaw, as far into the file as it was.
            const int freeze = 10, thaw = 60, blocks = thaw + 40;
            double start = Start + 2000.0 / Rate;
            Device.Use(Block, Rate);
            AudioSettings.DspTime = Start;
            Driven driven = Driven.Started(Voices, true);
            try {
                ZelvoMidiPlayer player = Playing(driven, Run, start);
                ZelvoMidiSchedule reference = RunFrom(2000);
                var heard = new HashSet<int>();
                using (ZelvoInstrument plain = Plain()) {
                    for (int b = 0; b < blocks; b++) {
                        // dspTime stands at the freeze's block until the
                        // thaw, then moves on from there.
                        double clock = b < freeze ? b : b < thaw ? freeze : freeze + b - thaw + 1;
                        float[] played = Frame(driven, clock, true, player);
                        heard.UnionWith(driven.HeldPitches);
                        if (b >= thaw)
                            continue;
                        // Until the thaw the file plays on the frames processed.
                        float[] expected = PlainBlock(plain, reference);
                        for (int i = 0; i < played.Length; i++)
                            Check.Same(expected[i], played[i], "block " + b + " sample " + i);
                    }
                }
                int[] missing = Enumerable.Range(80, 20).Where(p => !heard.Contains(p)).ToArray();
                Check.That(missing.Length == 0, "notes not played within 40 blocks of the thaw: " +
                                                string.Join(" ", missing));
                Check.Equal(0L, driven.Component.LateEvents, "calls late");
            } finally {
                driven.Stop();
            }
        }

        [Claim("a MIDI player asked to play with no output rate returns false with a message")]
        public static void PlayWithoutARate()
        {
            Device.Use(Block, Rate);
            Driven driven = Driven.Started(Voices, true);
            try {
                var player = new ZelvoMidiPlayer { Instrument = driven.Component };
                player.Load(Run);
                Device.Use(Block, 0);
                int errors = Debug.Errors.Count;
                Check.That(!player.Play(Start), "Play returned true");
                Check.That(!player.IsPlaying, "playing");
                Check.That(Debug.Errors.Skip(errors).Any(e => e.Contains("output sample rate is 0")), "no message");
            } finally {
                Device.Use(Block, Rate);
                driven.Stop();
            }
        }
    }
}
