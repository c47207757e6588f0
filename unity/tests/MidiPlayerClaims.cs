using System;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // ZelvoMidiPlayer on the instrument component, driven as the engine
    // drives them: each frame an Update with dspTime at the block about to
    // sound, then that block's audio callback of 1024 frames.
    public static class MidiPlayerClaims
    {
        private const int Block = 1024;
        private const int Rate = 48000;
        private const int Channels = 2;
        private const int Voices = 4;
        // The component's default level, which its instrument is given.
        private const float Volume = -24f;
        // The clock as the first block starts, and how far after it the file starts.
        private const double Start = 37.25;
        private const double Lead = 0.1;

        private static double BlockTime(int block)
        {
            return Start + (double)block * Block / Rate;
        }

        // One frame of the game and one audio block; the block's output.
        private static float[] Frame(ZelvoMidiPlayer player, Driven driven, int block)
        {
            AudioSettings.DspTime = BlockTime(block);
            Driven.Send(player, "Update");
            var data = new float[Block * Channels];
            for (int i = 0; i < data.Length; i++)
                data[i] = 1f;
            driven.AudioFilterRead(data, Channels);
            return data;
        }

        private static ZelvoMidiPlayer PlayerOn(Driven driven)
        {
            return new ZelvoMidiPlayer { Instrument = driven.Component };
        }

        [Claim("the MIDI player's notes land on their frames, looping, bit for bit as the file scheduled on the plain instrument")]
        public static void PlayerMatchesThePlainInstrument()
        {
            Device.Use(Block, Rate);
            Driven driven = Driven.Started(Voices, true);
            try {
                byte[] midi = AbcTune.Chords.Midi();
                ZelvoMidiPlayer player = PlayerOn(driven);
                player.Load(new TextAsset(midi));
                player.Loop = true;
                AudioSettings.DspTime = Start;
                player.Play(Start + Lead);

                var reference = new ZelvoMidiSchedule(ZelvoMidiFile.Read(midi), Rate) { Loop = true };
                reference.Start(ZelvoMidiSchedule.FrameOf(Lead, Rate));
                int sounding = 0;
                using (var plain = new ZelvoInstrument(Block, Voices)) {
                    plain.Init(Rate);
                    plain.SetParameter(ZelvoParameter.Volume, Volume);
                    // Three passes of the file and a little more.
                    int blocks = (int)((3 * player.File.LengthSeconds + 1.0) * Rate / Block);
                    for (int b = 0; b < blocks; b++) {
                        var expected = new float[Block * Channels];
                        for (int i = 0; i < expected.Length; i++)
                            expected[i] = 1f;
                        reference.ScheduleInto(plain, plain.Frame + Block);
                        plain.Process(expected, Block, Channels);
                        float[] played = Frame(player, driven, b);
                        for (int i = 0; i < played.Length; i++) {
                            Check.Same(expected[i], played[i], "block " + b + " sample " + i);
                            if (played[i] != 0f)
                                sounding++;
                        }
                    }
                    Check.That(reference.PassStart > 2 * reference.LengthFrames, "the reference looped twice");
                }
                Check.That(sounding > 0, "the file never sounded");
                Check.That(player.IsPlaying, "a looping player stopped");
                Check.Equal(0L, driven.Component.LateEvents, "late calls");
                Check.Equal(0L, driven.Component.DroppedEvents, "dropped calls");
                Check.Equal(0L, player.RetriedEvents, "retried calls");
            } finally {
                driven.Stop();
            }
        }

        private static readonly Tuple<string, Action<ZelvoMidiPlayer>, bool>[] Stops = {
            Tuple.Create<string, Action<ZelvoMidiPlayer>, bool>("Stop(true)", player => player.Stop(true), true),
            Tuple.Create<string, Action<ZelvoMidiPlayer>, bool>("Stop()", player => player.Stop(), false),
            Tuple.Create<string, Action<ZelvoMidiPlayer>, bool>("disabling the player",
                                                                player => Driven.Send(player, "OnDisable"), false),
        };

        [Claim("a stopped MIDI player releases its notes at once and nothing it scheduled ahead plays; Stop(true) silences")]
        public static void StopReleasesAtOnce()
        {
            foreach (var stop in Stops) {
                Device.Use(Block, Rate);
                Driven driven = Driven.Started(Voices, true);
                try {
                    ZelvoMidiPlayer player = PlayerOn(driven);
                    player.Load(AbcTune.TwoVoices.Midi());
                    AudioSettings.DspTime = Start;
                    player.Play(Start + Lead);
                    // Into the first bar, with notes held and the next ones scheduled.
                    int b = 0;
                    bool sounded = false;
                    for (; b < 40; b++) {
                        foreach (float sample in Frame(player, driven, b))
                            sounded |= sample != 0f;
                    }
                    Check.That(sounded, stop.Item1 + ": nothing sounded before the stop");
                    Check.That(driven.Memory.HeldNotes > 0, stop.Item1 + ": no note held before the stop");
                    stop.Item2(player);
                    Check.That(!player.IsPlaying, stop.Item1 + ": still playing");
                    // Until well past the file's end.
                    int end = b + (int)((player.File.LengthSeconds + 1.0) * Rate / Block);
                    for (; b < end; b++) {
                        float[] played = Frame(player, driven, b);
                        Check.Equal(0, driven.Memory.HeldNotes, stop.Item1 + ": notes held in block " + b);
                        if (!stop.Item3)
                            continue;
                        for (int i = 0; i < played.Length; i++)
                            Check.Same(0f, played[i], stop.Item1 + ": block " + b + " sample " + i);
                    }
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("a malformed MIDI file loads nothing, and the player refuses to play and stays silent")]
        public static void MalformedFileLoadsNothing()
        {
            Device.Use(Block, Rate);
            Driven driven = Driven.Started(Voices, true);
            try {
                byte[] good = AbcTune.Chords.Midi();
                ZelvoMidiPlayer player = PlayerOn(driven);
                player.Load(good);
                byte[] cut = new byte[good.Length - 1];
                Array.Copy(good, cut, cut.Length);
                Check.Throws<ZelvoMidiFormatException>(() => player.Load(cut), "a file cut short");
                Check.That(player.File == null, "the earlier file is still loaded");
                Check.Throws<InvalidOperationException>(() => player.Play(Start + Lead), "playing nothing");
                for (int b = 0; b < 20; b++) {
                    foreach (float sample in Frame(player, driven, b))
                        Check.Same(0f, sample, "block " + b);
                }
                Check.Throws<InvalidOperationException>(() => new ZelvoMidiPlayer().Play(Start), "no instrument");
                player.Load(good);
                Check.Throws<ArgumentOutOfRangeException>(() => player.Play(double.NaN), "playing at no time");
                Check.That(!player.IsPlaying, "playing at no time started");
            } finally {
                driven.Stop();
            }
        }
    }
}
