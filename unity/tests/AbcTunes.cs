using System;
using System.Collections.Generic;

namespace Zelvo.Kavrel.Checks
{
    // Small tunes in ABC notation, made into MIDI files by abc2midi (Debian's
    // abcmidi), so the reader meets files written by a tool that is not ours.
    // Each note is (pitch, MIDI channel, start, length), in eighth notes.
    public sealed class AbcTune
    {
        public string Name;
        public string[] Text;
        public int[][] Notes;
        // Seconds per eighth note before and after the tempo change, and the
        // eighth at which it changes.
        public double EighthSeconds;
        public double LaterEighthSeconds;
        public int TempoChangeEighth = int.MaxValue;

        public double SecondsAt(double eighth)
        {
            if (eighth <= TempoChangeEighth)
                return eighth * EighthSeconds;
            return TempoChangeEighth * EighthSeconds + (eighth - TempoChangeEighth) * LaterEighthSeconds;
        }

        // Format 0: one voice, chords and ties at 120 beats per minute.
        public static readonly AbcTune Chords = new AbcTune {
            Name = "chords and ties",
            Text = new[] {
                "X:1", "T:Chords and ties", "M:4/4", "L:1/8", "Q:1/4=120", "K:C",
                "[CEG]2 [DFA]2 c2- c2 | [EGc]4 z2 G2 |",
            },
            Notes = new[] {
                new[] { 60, 0, 0, 2 }, new[] { 64, 0, 0, 2 }, new[] { 67, 0, 0, 2 },
                new[] { 62, 0, 2, 2 }, new[] { 65, 0, 2, 2 }, new[] { 69, 0, 2, 2 },
                new[] { 72, 0, 4, 4 },
                new[] { 64, 0, 8, 4 }, new[] { 67, 0, 8, 4 }, new[] { 72, 0, 8, 4 },
                new[] { 67, 0, 14, 2 },
            },
            EighthSeconds = 0.25,
        };

        // Format 1: two voices on two channels, and a tempo change from 90 to
        // 150 beats per minute after two bars of 3/4.
        public static readonly AbcTune TwoVoices = new AbcTune {
            Name = "two voices and a tempo change",
            Text = new[] {
                "X:2", "T:Two voices", "M:3/4", "L:1/8", "Q:1/4=90", "K:G",
                "V:1", "G2 A2 B2 | d4 c2 | [Q:1/4=150] B2 A2 G2- | G6 |",
                "V:2", "G,4 D,2 | G,2 B,2 D2 | G,6 | D,3 E, F,2 |",
            },
            Notes = new[] {
                new[] { 67, 0, 0, 2 }, new[] { 69, 0, 2, 2 }, new[] { 71, 0, 4, 2 }, new[] { 74, 0, 6, 4 },
                new[] { 72, 0, 10, 2 }, new[] { 71, 0, 12, 2 }, new[] { 69, 0, 14, 2 }, new[] { 67, 0, 16, 8 },
                new[] { 55, 1, 0, 4 }, new[] { 50, 1, 4, 2 }, new[] { 55, 1, 6, 2 }, new[] { 59, 1, 8, 2 },
                new[] { 62, 1, 10, 2 }, new[] { 55, 1, 12, 6 }, new[] { 50, 1, 18, 3 }, new[] { 52, 1, 21, 1 },
                new[] { 54, 1, 22, 2 },
            },
            EighthSeconds = 1.0 / 3.0,
            LaterEighthSeconds = 0.2,
            TempoChangeEighth = 12,
        };

        public static readonly AbcTune[] All = { Chords, TwoVoices };

        private static readonly Dictionary<AbcTune, byte[]> Made = new Dictionary<AbcTune, byte[]>();

        // The MIDI file abc2midi writes for the tune, made once per run.
        public byte[] Midi()
        {
            byte[] bytes;
            if (Made.TryGetValue(this, out bytes))
                return bytes;
            bytes = ToolMadeMidi.Make(TestProgram.Abc2Midi, "abcmidi", Name, "tune.abc", Text,
                                      (abc, midi) => new[] { abc, "-o", midi });
            Made[this] = bytes;
            return bytes;
        }
    }
}
