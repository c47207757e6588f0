using System;
using System.Collections.Generic;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // A component rebuilds its instrument when it is enabled again and when
    // the audio device or rate changes; what the old one held must carry on.
    // Each case is compared with an instrument that was never rebuilt and
    // got the same calls, at the rate the component ends up at.
    public static class RebuildClaims
    {
        private const int Block = 256;
        // Long enough for the smoothed level to settle and for the beating
        // of held notes to average out in the level.
        private const int SettleBlocks = 32;
        private const int MeasuredBlocks = 128;

        private sealed class Case
        {
            public string Name;
            public int Voices;
            public Action<ZelvoInstrumentBehaviour> Before, After;
            public Action<ZelvoInstrument> BeforeOnReference, AfterOnReference;
            // Rebuilds the component's instrument; returns the rate it ends at.
            public Func<Driven, int> Rebuild;
        }

        private static int ChangeDevice(Driven driven, int rate)
        {
            AudioSettings.Reconfigure(Block, rate);
            return rate;
        }

        private static int EnableAgain(Driven driven)
        {
            driven.Disable();
            driven.Enable();
            return AudioSettings.SampleRate;
        }

        private static readonly Case[] Cases = {
            new Case {
                Name = "four voices at 0 dB, device change at the same rate, then a new note",
                Voices = 4,
                Before = c => c.SetParameter(ZelvoParameter.Volume, 0f),
                BeforeOnReference = r => r.SetParameter(ZelvoParameter.Volume, 0f),
                Rebuild = d => ChangeDevice(d, 48000),
                After = c => c.NoteOn(69, 100),
                AfterOnReference = r => r.KeyOn(69, 100),
            },
            new Case {
                Name = "four voices at -6 dB holding two notes, device change to 44100 Hz, then a new note",
                Voices = 4,
                Before = c => { c.SetParameter(ZelvoParameter.Volume, -6f); c.NoteOn(60, 100); c.NoteOn(64, 100); },
                BeforeOnReference = r => { r.SetParameter(ZelvoParameter.Volume, -6f); r.KeyOn(60, 100); r.KeyOn(64, 100); },
                Rebuild = d => ChangeDevice(d, 44100),
                After = c => c.NoteOn(67, 100),
                AfterOnReference = r => r.KeyOn(67, 100),
            },
            new Case {
                Name = "four voices, two notes stopped and two held, disabled and enabled again",
                Voices = 4,
                Before = c => {
                    c.Volume = -3f; c.NoteOn(60, 100); c.NoteOn(64, 100); c.AllNotesOff(true); c.NoteOn(67, 100);
                    c.NoteOn(71, 100);
                },
                BeforeOnReference = r => {
                    r.SetParameter(ZelvoParameter.Volume, -3f); r.KeyOn(60, 100); r.KeyOn(64, 100); r.AllNotesOff(true);
                    r.KeyOn(67, 100); r.KeyOn(71, 100);
                },
                Rebuild = EnableAgain,
            },
            new Case {
                Name = "one voice at -6 dB holding a note, device change to 96000 Hz",
                Voices = 1,
                Before = c => { c.NoteOn(57, 100); c.SetParameter(ZelvoParameter.Volume, -6f); },
                BeforeOnReference = r => { r.KeyOn(57, 100); r.SetParameter(ZelvoParameter.Volume, -6f); },
                Rebuild = d => ChangeDevice(d, 96000),
            },
            new Case {
                Name = "one voice retuned after its note, device change to 44100 Hz",
                Voices = 1,
                Before = c => { c.Volume = 0f; c.NoteOn(57, 100); c.SetParameter(ZelvoParameter.Freq, 3000f); },
                BeforeOnReference = r => {
                    r.SetParameter(ZelvoParameter.Volume, 0f); r.KeyOn(57, 100); r.SetParameter(ZelvoParameter.Freq, 3000f);
                },
                Rebuild = d => ChangeDevice(d, 44100),
            },
        };

        private static double Rms(Action<float[]> play, int blocks)
        {
            return ToneMeter.Measure(play, Block, blocks).Rms;
        }

        // One stereo block of constant input through a plain instrument.
        private static void PlayTone(ZelvoInstrument reference, float[] data)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] = 1f;
            reference.Process(data, data.Length / 2, 2);
        }

        [Claim("a rebuilt instrument keeps the held notes and the parameter values: level and pitch equal a never-rebuilt one")]
        public static void RebuildKeepsNotesAndValues()
        {
            var results = new List<Tuple<string, double, double, int, int>>();
            foreach (Case c in Cases) {
                Device.Use(Block, 48000);
                Driven driven = Driven.Started(c.Voices, true);
                double rebuilt, kept;
                int rebuiltCrossings, keptCrossings;
                int rate;
                try {
                    c.Before(driven.Component);
                    Rms(data => driven.AudioFilterRead(data, 2), SettleBlocks);
                    rate = c.Rebuild(driven);
                    if (c.After != null)
                        c.After(driven.Component);
                    Rms(data => driven.AudioFilterRead(data, 2), SettleBlocks);
                    ToneReading reading = ToneMeter.Measure(data => driven.AudioFilterRead(data, 2), Block, MeasuredBlocks);
                    rebuilt = reading.Rms;
                    rebuiltCrossings = reading.SignChanges;
                } finally {
                    driven.Stop();
                }
                using (var reference = new ZelvoInstrument(Block, c.Voices)) {
                    reference.Init(rate);
                    c.BeforeOnReference(reference);
                    Rms(data => PlayTone(reference, data), SettleBlocks);
                    if (c.AfterOnReference != null)
                        c.AfterOnReference(reference);
                    Rms(data => PlayTone(reference, data), SettleBlocks);
                    ToneReading reading = ToneMeter.Measure(data => PlayTone(reference, data), Block, MeasuredBlocks);
                    kept = reading.Rms;
                    keptCrossings = reading.SignChanges;
                }
                results.Add(Tuple.Create(c.Name, rebuilt, kept, rebuiltCrossings, keptCrossings));
            }
            // Every case's figures first, then the verdicts.
            foreach (var r in results)
                Console.WriteLine("      {0}: RMS {1:F4} rebuilt, {2:F4} never rebuilt; sign changes {3} and {4}",
                                  r.Item1, r.Item2, r.Item3, r.Item4, r.Item5);
            foreach (var r in results) {
                string name = r.Item1;
                double rebuilt = r.Item2, kept = r.Item3;
                int rebuiltCrossings = r.Item4, keptCrossings = r.Item5;
                Check.That(kept > 0.05, name + ": the never-rebuilt instrument is nearly silent: " + kept);
                Check.That(Math.Abs(rebuilt - kept) <= 0.02 * kept,
                           string.Format("{0}: RMS {1:F4} after the rebuild, {2:F4} without", name, rebuilt, kept));
                Check.That(Math.Abs(rebuiltCrossings - keptCrossings) <= 0.02 * keptCrossings,
                           string.Format("{0}: {1} sign changes after the rebuild, {2} without (a pitch changed)",
                                         name, rebuiltCrossings, keptCrossings));
            }
        }

        [Claim("after a device change a new note sounds bit for bit as on a new instrument given the same values")]
        public static void NewNoteAfterRebuildIsExact()
        {
            Device.Use(Block, 48000);
            Driven driven = Driven.Started(4, true);
            try {
                driven.Component.SetParameter(ZelvoParameter.Volume, 0f);
                driven.Component.SetParameter(ZelvoParameter.Freq, 300f);
                driven.AudioFilterRead(new float[Block * 2], 2);
                AudioSettings.Reconfigure(128, 44100);
                driven.Component.NoteOn(72, 100);
                using (var reference = new ZelvoInstrument(128, 4)) {
                    reference.Init(44100);
                    reference.SetParameter(ZelvoParameter.Volume, 0f);
                    reference.SetParameter(ZelvoParameter.Freq, 300f);
                    reference.KeyOn(72, 100);
                    for (int b = 0; b < 4; b++) {
                        var expected = new float[128 * 2];
                        PlayTone(reference, expected);
                        var data = new float[128 * 2];
                        driven.AudioFilterRead(data, 2);
                        for (int i = 0; i < data.Length; i++)
                            Check.Same(expected[i], data[i], "block " + b + " sample " + i);
                    }
                }
            } finally {
                driven.Stop();
            }
        }

        // (what the note calls do, the pitches still held, oldest first)
        [Claim("the memory of held notes follows the instrument's own rules for releases, steals and Panic")]
        public static void MemoryFollowsTheInstrument()
        {
            var cases = new[] {
                Tuple.Create("key-off releases the oldest of a pitch", 4,
                             new[] { ZelvoEvent.NoteOn(60, 1), ZelvoEvent.NoteOn(62, 1), ZelvoEvent.NoteOn(60, 2),
                                     ZelvoEvent.NoteOff(60) },
                             new[] { 62, 60 }),
                Tuple.Create("a fifth note on four voices takes the oldest", 4,
                             new[] { ZelvoEvent.NoteOn(60, 1), ZelvoEvent.NoteOn(62, 1), ZelvoEvent.NoteOn(64, 1),
                                     ZelvoEvent.NoteOn(65, 1), ZelvoEvent.NoteOn(67, 1) },
                             new[] { 62, 64, 65, 67 }),
                Tuple.Create("controller 123 releases everything", 4,
                             new[] { ZelvoEvent.NoteOn(60, 1), ZelvoEvent.ControlChange(123, 0), ZelvoEvent.NoteOn(61, 1) },
                             new[] { 61 }),
                Tuple.Create("controller 120 releases everything", 4,
                             new[] { ZelvoEvent.NoteOn(60, 1), ZelvoEvent.ControlChange(120, 0), ZelvoEvent.NoteOn(61, 1) },
                             new[] { 61 }),
                Tuple.Create("controller 64 changes nothing", 2,
                             new[] { ZelvoEvent.NoteOn(60, 1), ZelvoEvent.ControlChange(64, 127) }, new[] { 60 }),
                Tuple.Create("a soft all-notes-off releases everything", 2,
                             new[] { ZelvoEvent.NoteOn(60, 1), ZelvoEvent.AllNotesOff(false) }, new int[0]),
                Tuple.Create("a key-off of a pitch not held changes nothing", 2,
                             new[] { ZelvoEvent.NoteOn(60, 1), ZelvoEvent.NoteOff(61) }, new[] { 60 }),
                Tuple.Create("no voices hold nothing", 0, new[] { ZelvoEvent.NoteOn(60, 1) }, new int[0]),
                Tuple.Create("pitch 0, the lowest MIDI note, is held and released", 2,
                             new[] { ZelvoEvent.NoteOn(0, 1), ZelvoEvent.NoteOn(1, 1), ZelvoEvent.NoteOff(1) },
                             new[] { 0 }),
                Tuple.Create("a negative pitch is no note and takes no voice", 2,
                             new[] { ZelvoEvent.NoteOn(60, 1), ZelvoEvent.NoteOn(62, 1), ZelvoEvent.NoteOn(-1, 1),
                                     ZelvoEvent.NoteOff(-1) },
                             new[] { 60, 62 }),
            };
            foreach (var c in cases) {
                var memory = new ZelvoInstrumentMemory(c.Item2);
                foreach (ZelvoEvent item in c.Item3)
                    memory.Record(item);
                Check.Equal(c.Item4.Length, memory.HeldNotes, c.Item1 + ": held notes");
                for (int i = 0; i < c.Item4.Length; i++)
                    Check.Equal(c.Item4[i], memory.HeldPitch(i), c.Item1 + ": held note " + i);
            }

            // Panic acts at the next block, once per press, as the instrument does.
            var panic = new ZelvoInstrumentMemory(4);
            panic.Record(ZelvoEvent.NoteOn(60, 1));
            panic.Record(ZelvoEvent.SetParameter(ZelvoParameter.Panic, 1f));
            panic.Record(ZelvoEvent.NoteOn(61, 1));
            Check.Equal(2, panic.HeldNotes, "notes before the block after a Panic press");
            panic.BlockStarting();
            Check.Equal(0, panic.HeldNotes, "notes after the block after a Panic press");
            panic.Record(ZelvoEvent.NoteOn(62, 1));
            panic.Record(ZelvoEvent.SetParameter(0, 1f));
            panic.BlockStarting();
            Check.Equal(1, panic.HeldNotes, "notes after a Panic still pressed");
            panic.Record(ZelvoEvent.SetParameter(0, 0f));
            panic.BlockStarting();
            panic.Record(ZelvoEvent.SetParameter(0, 1f));
            panic.BlockStarting();
            Check.Equal(0, panic.HeldNotes, "notes after a second press");

            // Only the value 1 presses it.
            var otherValue = new ZelvoInstrumentMemory(4);
            otherValue.Record(ZelvoEvent.NoteOn(60, 1));
            otherValue.Record(ZelvoEvent.SetParameter(ZelvoParameter.Panic, 2f));
            otherValue.BlockStarting();
            Check.Equal(1, otherValue.HeldNotes, "notes after the Panic zone was written 2");
        }

        [Claim("a memory taken over for fewer voices keeps the newest held notes that fit, oldest first")]
        public static void MemoryForFewerVoicesKeepsTheNewestNotes()
        {
            var previous = new ZelvoInstrumentMemory(4);
            foreach (int pitch in new[] { 60, 62, 64, 65 })
                previous.Record(ZelvoEvent.NoteOn(pitch, 1));
            var smaller = new ZelvoInstrumentMemory(2, previous);
            Check.Equal(2, smaller.HeldNotes, "held notes on two voices");
            Check.Equal(64, smaller.HeldPitch(0), "the older note kept");
            Check.Equal(65, smaller.HeldPitch(1), "the newest note kept");
        }
    }
}
