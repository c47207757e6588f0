using System;
using System.Collections.Generic;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    // ZelvoInstrumentMemory keeps the instrument's voice rules (which note a
    // key-on steals, which one a key-off releases) a second time, in C#.
    // Seeded note scores are played through the C host, and the memory, fed
    // the same calls, must foretell every key-off the library answers with
    // "Playing pitch = P not found": a different steal or release leaves a
    // different set of held notes, and a later key-off tells them apart.
    public static class StealOrderClaims
    {
        private const int Block = 32;

        private sealed class Played
        {
            public readonly List<string> Score = new List<string>();
            public readonly List<string> Lines = new List<string>();
            // For each foretold line, the score line that prints it.
            public readonly List<string> Causes = new List<string>();
            public ZelvoInstrumentMemory Memory;

            public void Call(string line, ZelvoEvent call)
            {
                Score.Add(line);
                if (call.Kind == ZelvoEventKind.NoteOff && call.Number >= 0 && !Holds(call.Number)) {
                    Lines.Add("Playing pitch = " + call.Number + " not found");
                    Causes.Add(string.Format("{0} voices, score line {1}: {2}", Memory.Voices, Score.Count, line));
                }
                Memory.Record(call);
            }

            private bool Holds(int pitch)
            {
                for (int i = 0; i < Memory.HeldNotes; i++) {
                    if (Memory.HeldPitch(i) == pitch)
                        return true;
                }
                return false;
            }
        }

        // Notes over a few more pitches than voices, so that pitches repeat,
        // voices are stolen and key-offs miss, with releases of every kind
        // and Panic presses between blocks.
        private static void Session(Played played, int voices, int seed)
        {
            var random = new Random(seed);
            played.Memory = new ZelvoInstrumentMemory(voices);
            played.Score.Add(string.Format("new {0} {1}", Block, voices));
            played.Score.Add("init 48000");
            int pitches = voices + 3;
            for (int step = 0; step < 300; step++) {
                int pitch = 60 + random.Next(pitches);
                int roll = random.Next(100);
                if (roll < 45)
                    played.Call("on 0 " + pitch + " 100", ZelvoEvent.NoteOn(pitch, 100));
                else if (roll < 80)
                    played.Call("off 0 " + pitch + " 0", ZelvoEvent.NoteOff(pitch));
                else if (roll < 82)
                    played.Call("on 0 -1 100", ZelvoEvent.NoteOn(-1, 100));
                else if (roll < 84) {
                    int controller = new[] { 120, 123, 64 }[random.Next(3)];
                    played.Call("ctrl 0 " + controller + " 0", ZelvoEvent.ControlChange(controller, 0));
                } else if (roll < 86) {
                    bool hard = random.Next(2) == 0;
                    played.Call("alloff " + (hard ? 1 : 0), ZelvoEvent.AllNotesOff(hard));
                } else if (roll < 88 && voices >= 2) {
                    float press = random.Next(2);
                    played.Call("set 0 " + press, ZelvoEvent.SetParameter(0, press));
                } else {
                    played.Score.Add(string.Format("process {0} 2 {1}", Block, step));
                    played.Memory.BlockStarting();
                }
            }
            // Every pitch once more than the memory holds it: each held note
            // is released and each pitch then misses once.
            for (int pitch = 60; pitch < 60 + pitches; pitch++) {
                for (int i = 0; i <= voices; i++)
                    played.Call("off 0 " + pitch + " 0", ZelvoEvent.NoteOff(pitch));
            }
        }

        // Well inside a pipe's 64 KiB: the library drops a line that its
        // standard output cannot take at once, so a session's lines must fit
        // even if the reader falls behind.
        private const int LinesBytesAtMost = 32768;

        [Claim("the binding's memory of held notes steals and releases the notes the library does, on seeded scores")]
        public static void MemoryStealsAsTheLibrary()
        {
            int misses = 0;
            foreach (int voices in new[] { 1, 2, 3, 4, 8 }) {
                for (int seed = 1; seed <= 4; seed++) {
                    var played = new Played();
                    Session(played, voices, voices * 100 + seed);
                    byte[] written;
                    ChildProcess host = ReferenceHost.Play(played.Score.ToArray(), out written);
                    string what = string.Format("{0} voices, seed {1}", voices, seed);
                    Check.That(host.Output.Length < LinesBytesAtMost,
                               what + ": " + host.Output.Length + " bytes of lines could overflow the pipe");
                    string[] lines = host.Output.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries)
                                                .Where(line => line.StartsWith("Playing pitch")).ToArray();
                    for (int i = 0; i < Math.Min(lines.Length, played.Lines.Count); i++)
                        Check.Equal(played.Lines[i], lines[i], "miss " + i + " (" + played.Causes[i] + ")");
                    Check.Equal(played.Lines.Count, lines.Length, what + ": misses printed by the library");
                    misses += lines.Length;
                }
            }
            Check.That(misses > 100, "the scores foretell only " + misses + " misses");
        }
    }
}
