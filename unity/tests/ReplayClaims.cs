using System;
using System.Collections.Generic;
using System.IO;

namespace Zelvo.Kavrel.Checks
{
    // The same scores played by the binding in a separate mono process and by
    // a C host over the same library: the samples, parameter readings and the
    // library's lines on standard output must agree exactly.
    public static class ReplayClaims
    {
        private sealed class Case
        {
            public string Name;
            public string[] Score;
            public string[] Lines;  // what the library prints, in order
        }

        private static readonly Case[] Cases = {
            new Case {
                Name = "four voices: steals, release, Panic, all-notes-off, re-init",
                Score = new[] {
                    "new 256 4", "init 48000", "query", "get 0", "get 1", "get 2", "get 3",
                    "on 0 60 100", "on 0 64 100", "on 0 67 100", "on 0 71 100",
                    "process 300 2 1",
                    "on 0 74 100",
                    "process 256 6 2",
                    "off 0 64 0",
                    "on 0 76 90",
                    "off 0 99 0",
                    "split 128 8 3",
                    "set 2 -6", "get 2",
                    "process 256 2 4",
                    "# Panic frees every voice at the next block, so four notes fit again",
                    "set 0 1",
                    "process 64 6 5",
                    "on 0 60 100", "on 0 62 100", "on 0 64 100", "on 0 65 100",
                    "process 256 6 6",
                    "alloff 1",
                    "on 0 69 127",
                    "process 256 4 7",
                    "alloff 0",
                    "process 0 2 8",
                    "ctrl 0 64 0", "ctrl 0 123 0",
                    "process 256 6 9",
                    "init 44100", "query",
                    "process 256 6 10",
                },
                Lines = new[] {
                    "Steal playing voice : voice_date 0 cur_date = 4 voice = 0",
                    "Steal release voice : voice_date 1 cur_date = 5 voice = 1",
                    "Playing pitch = 99 not found",
                },
            },
            new Case {
                Name = "one voice: parameter writes reach the voice, blocks longer than the block size",
                Score = new[] {
                    "new 128 1", "init 48000", "get 0", "get 1", "get 2",
                    "set 0 440", "get 0",
                    "process 128 6 11",
                    "on 0 69 100", "get 0",
                    "on 0 72 100",
                    "process 200 2 12",
                    "set 0 100000", "get 0", "set 1 -6",
                    "process 128 8 13",
                    "off 0 72 0",
                    "process 128 6 14",
                    "off 0 72 0",
                    "set -1 5", "get -1",
                    "split 128 6 15",
                },
                Lines = new[] {
                    "Steal playing voice : voice_date 0 cur_date = 1 voice = 0",
                    "Playing pitch = 72 not found",
                },
            },
            new Case {
                Name = "no voices and no block size",
                Score = new[] {
                    "new 0 0", "init 48000", "query", "get 0",
                    "process 64 6 20",
                    "on 0 60 100", "off 0 60 0", "ctrl 0 123 0", "alloff 1",
                    "split 16 2 21",
                },
                Lines = new[] { "DSP is not polyphonic...", "DSP is not polyphonic..." },
            },
            new Case {
                Name = "scheduled calls: first and last frames, several at one frame, late ones, steals, re-init",
                Score = new[] {
                    "new 256 4", "init 48000",
                    "at 0 on 0 60 100", "at 255 on 0 64 100", "at 255 set 2 -6", "at 255 set 2 -18",
                    "at 300 on 0 67 100", "at 300 on 0 71 100", "at 300 on 0 74 100",
                    "process 256 6 40",
                    "at 100 off 0 60 0", "at 200 set 2 -3", "at 256 ctrl 0 123 0", "at 257 on 0 62 100",
                    "process 256 6 41",
                    "at 700 alloff 1", "at 700 on 0 69 127", "at 1000 off 0 99 0",
                    "split 200 2 42",
                    "process 100 8 43",
                    "at 700 alloff 0",
                    "process 512 6 44",
                    "process 0 6 45",
                    "at 5 set 0 1", "at 6 on 0 81 100", "init 44100",
                    "process 64 6 46",
                    "at 10 on 0 50 100", "at 9 on 0 52 100", "at 9 on 0 54 100",
                    "process 1 6 47", "process 9 6 48", "process 3 6 49",
                },
                Lines = new[] {
                    "Steal release voice : voice_date 0 cur_date = 5 voice = 0",
                    "Playing pitch = 99 not found",
                },
            },
            new Case {
                Name = "blocks longer than the mix buffers",
                Score = new[] {
                    "new 5000 2", "init 96000", "on 0 81 127", "on 0 45 64",
                    "process 5000 6 30", "split 4500 2 31", "process 5000 1 32",
                },
                Lines = new string[0],
            },
        };

        private sealed class Outcome
        {
            public ChildProcess Binding, Reference;
            public byte[] BindingOutput, ReferenceOutput;
        }

        private static readonly Dictionary<Case, Outcome> Played = new Dictionary<Case, Outcome>();

        // Both hosts play the case once; the two claims below read the result.
        private static Outcome Play(Case c)
        {
            Outcome outcome;
            if (Played.TryGetValue(c, out outcome))
                return outcome;
            string folder = Path.Combine(Path.GetTempPath(), "zelvo-replay-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            try {
                string score = Path.Combine(folder, "score.txt");
                File.WriteAllLines(score, c.Score);
                string bindingFile = Path.Combine(folder, "binding.raw");
                string referenceFile = Path.Combine(folder, "reference.raw");
                outcome = new Outcome {
                    Binding = ChildProcess.Run(TestProgram.Mono, TestProgram.ProgramPath, "--replay", score, bindingFile),
                    Reference = ChildProcess.Run(TestProgram.ReferenceHost, TestProgram.Library, score, referenceFile),
                };
                Check.Equal(0, outcome.Binding.ExitCode, c.Name + ": binding host failed: " + outcome.Binding.Errors);
                Check.Equal(0, outcome.Reference.ExitCode, c.Name + ": C host failed: " + outcome.Reference.Errors);
                outcome.BindingOutput = File.ReadAllBytes(bindingFile);
                outcome.ReferenceOutput = File.ReadAllBytes(referenceFile);
                Played[c] = outcome;
                return outcome;
            } finally {
                Directory.Delete(folder, true);
            }
        }

        [Claim("the binding's samples and parameter readings equal the C host's bit for bit, in place and out of place")]
        public static void SamplesMatchTheCHost()
        {
            foreach (Case c in Cases) {
                Outcome outcome = Play(c);
                Check.That(outcome.ReferenceOutput.Length > 0, c.Name + ": the C host wrote nothing");
                Check.SameBytes(outcome.ReferenceOutput, outcome.BindingOutput, c.Name);
            }
        }

        [Claim("note calls through the binding print the library's steal and not-found lines exactly as from C")]
        public static void NoteLinesMatchTheCHost()
        {
            foreach (Case c in Cases) {
                Outcome outcome = Play(c);
                string expected = c.Lines.Length == 0 ? "" : string.Join("\n", c.Lines) + "\n";
                Check.Equal(expected, outcome.Reference.Output, c.Name + ": C host's lines");
                Check.Equal(expected, outcome.Binding.Output, c.Name + ": binding's lines");
            }
        }
    }
}
