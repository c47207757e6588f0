using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // ZelvoMixerInstrument against the mixer library, its effects driven as
    // the Audio Mixer drives them (MixerHost).
    public static class MixerClaims
    {
        private const int Rate = 48000, Block = 512;
        // Seven hours into the audio clock, where a time in seconds no longer
        // holds its frame exactly.
        private const ulong Start = 48000UL * 3600 * 7 + 301;

        private static double TimeOf(long frame, double fraction)
        {
            return ((double)Start + frame + fraction) / Rate;
        }

        private static float[] Input(int block)
        {
            return Score.Pattern(Block * 2, 1000 + block);
        }

        // One timed call: sent before block `sentBefore`, for `frame` frames
        // after Start plus `fraction` of a frame (so that a tick cut short
        // instead of rounded lands on the frame before).
        private sealed class Timed
        {
            public int SentBefore;
            public long Frame;
            public double Fraction;
            public ZelvoEvent Call;
        }

        private static Timed At(int sentBefore, long frame, double fraction, ZelvoEvent call)
        {
            return new Timed { SentBefore = sentBefore, Frame = frame, Fraction = fraction, Call = call };
        }

        [Claim("notes sent to a mixer instance land on the frames of their dspTime, bit for bit as the plain instrument cut there")]
        public static void TimedNotesLandOnTheirFrames()
        {
            Device.Use(Block, Rate);
            const int instance = 11, blocks = 10;
            var timed = new[] {
                At(0, 100, 0.3, ZelvoEvent.NoteOn(60, 100)),
                At(0, 100, -0.3, ZelvoEvent.NoteOn(64, 90)),   // one frame, in the order sent
                At(0, 511, -0.49, ZelvoEvent.NoteOn(67, 80)),  // the last frame of the first block
                At(0, 512, 0.49, ZelvoEvent.NoteOn(72, 70)),   // the first frame of the next
                At(0, 1800, 0.3, ZelvoEvent.ControlChange(123, 0)),  // releases every voice, as on the component
                At(0, 1900, 0, ZelvoEvent.NoteOn(59, 100)),
                At(0, 2000, -0.2, ZelvoEvent.NoteOff(60)),
                At(0, 2300, 0.1, ZelvoEvent.ControlChange(120, 0)),
                At(0, 2600, 0, ZelvoEvent.AllNotesOff(false)),
                At(0, 2601, 0.1, ZelvoEvent.NoteOn(69, 100)),
                At(0, 3000, -0.4, ZelvoEvent.AllNotesOff(true)),
                At(0, 3001, 0, ZelvoEvent.NoteOn(57, 100)),
                // Late: its frame has played when it is sent, so it lands at
                // the first frame of the next block.
                At(7, 3200, 0, ZelvoEvent.NoteOn(62, 100)),
                At(8, 4100, 0.2, ZelvoEvent.NoteOff(62)),
            }.Concat(Enumerable.Range(0, 9).Select(i => At(1, 1500, -0.25, ZelvoEvent.NoteOn(48 + i, 100))))
             .ToArray();
            // Plain calls, sent before the block whose first frame they land on.
            var plain = new Dictionary<int, ZelvoEvent> {
                { 8, ZelvoEvent.NoteOn(65, 100) },
                { 9, ZelvoEvent.AllNotesOff(true) },
            };

            var mixer = new ZelvoMixerInstrument(instance);
            List<float> mixed;
            using (var effect = new MixerEffect(Rate, Block, Start)) {
                effect.Instance = instance;
                mixed = EffectBlocks(effect, blocks, Input, b => {
                    foreach (Timed t in timed.Where(t => t.SentBefore == b))
                        Check.That(mixer.ScheduleAt(TimeOf(t.Frame, t.Fraction), t.Call), "a timed call was refused");
                    ZelvoEvent call;
                    if (plain.TryGetValue(b, out call))
                        Check.That(Send(mixer, call), "a plain call was refused");
                });
            }
            List<float> cut = PlainBlocks(Block, blocks, Input, (reference, b) => {
                long first = (long)b * Block;
                foreach (Timed t in timed.Where(t => t.SentBefore == b))
                    Check.That(reference.ScheduleAt(Math.Max(t.Frame, first), t.Call), "the reference refused a call");
                ZelvoEvent call;
                if (plain.TryGetValue(b, out call))
                    reference.ScheduleAt(first, call);
            });
            SameSamples(cut, mixed, "the mixer effect against the plain instrument");
        }

        // `blocks` stereo blocks of the effect, `beforeBlock(b)` called before block b.
        public static List<float> EffectBlocks(MixerEffect effect, int blocks, Func<int, float[]> input,
                                               Action<int> beforeBlock)
        {
            var played = new List<float>();
            for (int b = 0; b < blocks; b++) {
                beforeBlock(b);
                var output = new float[effect.BlockSize * 2];
                effect.Play(input(b), output);
                played.AddRange(output);
            }
            return played;
        }

        // What the effect must play: the plain instrument of its 8 voices, cut
        // at the frames `beforeBlock(instrument, b)` schedules before block b.
        public static List<float> PlainBlocks(int blockSize, int blocks, Func<int, float[]> input,
                                              Action<ZelvoInstrument, int> beforeBlock)
        {
            var played = new List<float>();
            using (var reference = new ZelvoInstrument(blockSize, 8)) {
                reference.Init(Rate);
                for (int b = 0; b < blocks; b++) {
                    beforeBlock(reference, b);
                    var output = new float[blockSize * 2];
                    reference.Process(input(b), output, blockSize, 2);
                    played.AddRange(output);
                }
            }
            Check.That(played.Any(sample => sample != 0), "the reference is silent");
            return played;
        }

        public static void SameSamples(List<float> expected, List<float> actual, string what)
        {
            Check.SameBytes(expected.SelectMany(BitConverter.GetBytes).ToArray(),
                            actual.SelectMany(BitConverter.GetBytes).ToArray(), what);
        }

        private static bool Send(ZelvoMixerInstrument mixer, ZelvoEvent call)
        {
            switch (call.Kind) {
            case ZelvoEventKind.NoteOn: return mixer.NoteOn(call.Number, call.Amount);
            case ZelvoEventKind.NoteOff: return mixer.NoteOff(call.Number);
            default: return mixer.AllNotesOff(call.Amount != 0);
            }
        }

        // Effects of the given Instance ids, released after `body`.
        private static void WithEffects(int[] ids, Action<MixerEffect[]> body)
        {
            MixerEffect[] effects = ids.Select(id => new MixerEffect(Rate, Block, Start)).ToArray();
            try {
                for (int i = 0; i < ids.Length; i++)
                    effects[i].Instance = ids[i];
                body(effects);
            } finally {
                foreach (MixerEffect effect in effects)
                    effect.Dispose();
            }
        }

        private static int Logged(string text)
        {
            lock (Debug.Warnings)
                return Debug.Warnings.Count(line => line.Contains(text));
        }

        [Claim("a call no mixer effect takes answers false and logs why, once for each reason")]
        public static void RefusedCallsSayWhyOnce()
        {
            Device.Use(Block, Rate);
            double now = TimeOf(0, 0);
            // (situation, the effects' ids, the instrument's id, the call, whether it is taken, what is logged)
            var cases = new[] {
                Tuple.Create("no effect holds the id", new[] { 1, 2 }, 3,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.NoteOn(60)), false,
                             "no Zelvo Kavrel effect in any mixer has Instance 3"),
                Tuple.Create("a timed call for an id nobody holds", new int[0], 4,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.NoteOnAt(now, 60)), false,
                             "no Zelvo Kavrel effect in any mixer has Instance 4"),
                Tuple.Create("id 0", new[] { 0 }, 0, (Func<ZelvoMixerInstrument, bool>)(m => m.NoteOff(60)), false,
                             "Instance 0 reaches no effect"),
                Tuple.Create("an id above the range", new[] { 1000 }, 1001,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.AllNotesOff()), false,
                             "Instance 1001 reaches no effect"),
                Tuple.Create("a negative id", new int[0], -2,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.AllNotesOffAt(now, false)), false,
                             "Instance -2 reaches no effect"),
                Tuple.Create("NaN", new[] { 5 }, 5, (Func<ZelvoMixerInstrument, bool>)(m => m.NoteOnAt(double.NaN, 60)),
                             false, "dspTime NaN is no time"),
                Tuple.Create("infinity", new[] { 5 }, 5,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.NoteOffAt(double.PositiveInfinity, 60)), false,
                             "dspTime Infinity is no time"),
                Tuple.Create("a time before the clock", new[] { 5 }, 5,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.NoteOnAt(-1.0, 60)), false,
                             "dspTime -1 is no time"),
                Tuple.Create("a parameter write", new[] { 5 }, 5,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.ScheduleAt(now,
                                                                                 ZelvoEvent.SetParameter(1, 440f))),
                             false, "not SetParameter"),
                Tuple.Create("a controller other than 120 and 123", new[] { 5 }, 5,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.ScheduleAt(now,
                                                                                 ZelvoEvent.ControlChange(7, 100))),
                             false, "not controller 7"),
                Tuple.Create("two effects share the id", new[] { 6, 6 }, 6,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.NoteOn(60)), true,
                             "two effects share Instance 6: each plays every call sent to it"),
                Tuple.Create("three effects share the id", new[] { 6, 7, 6, 6 }, 6,
                             (Func<ZelvoMixerInstrument, bool>)(m => m.NoteOnAt(now, 60)), true,
                             "3 effects share Instance 6"),
            };
            foreach (var c in cases) {
                WithEffects(c.Item2, effects => {
                    var mixer = new ZelvoMixerInstrument(c.Item3);
                    int before = Logged(c.Item6);
                    for (int i = 0; i < 3; i++)
                        Check.Equal(c.Item5, c.Item4(mixer), c.Item1 + ": taken, call " + i);
                    Check.Equal(1, Logged(c.Item6) - before, c.Item1 + ": times logged \"" + c.Item6 + "\"");
                    Check.Equal(c.Item2.Count(id => id == c.Item3 && id > 0), mixer.InstanceCount,
                                c.Item1 + ": instance count");
                    // Each reason has its own once: another one is still heard.
                    int other = Logged("no Zelvo Kavrel effect in any mixer has Instance 999");
                    Check.That(!new ZelvoMixerInstrument(999).NoteOn(60), c.Item1 + ": Instance 999 took a note");
                    Check.Equal(other + 1, Logged("no Zelvo Kavrel effect in any mixer has Instance 999"),
                                c.Item1 + ": a new instrument's first refusal is logged");
                });
            }
        }

        [Claim("a mixer instance whose queue is full refuses the note, says so once, and takes notes again as it plays")]
        public static void FullQueueIsReportedOnce()
        {
            Device.Use(Block, Rate);
            WithEffects(new[] { 12 }, effects => {
                var mixer = new ZelvoMixerInstrument(12);
                const string why = "the effect with Instance 12 took no more notes: its queue is full";
                int before = Logged(why);
                int taken = 0;
                while (taken < 1000000 && mixer.NoteOnAt(TimeOf(0, 0), 60))
                    taken++;
                Check.That(taken >= 4096 && taken < 1000000, "notes taken before the queue was full: " + taken);
                Check.That(!mixer.NoteOn(61) && !mixer.NoteOff(61), "a full queue took a note");
                Check.Equal(1, Logged(why) - before, "times the full queue was logged");
                // Every note waiting is due in the next block, which empties
                // the queue.
                effects[0].Play(Input(0), new float[Block * 2]);
                Check.That(mixer.NoteOn(62), "a note after a block was refused");
            });
        }

        [Claim("moving an effect's Instance moves it: the old id stops reaching it, the new one does")]
        public static void MovedInstanceIsReachedByItsNewId()
        {
            Device.Use(Block, Rate);
            WithEffects(new[] { 13 }, effects => {
                var old = new ZelvoMixerInstrument(13);
                var moved = new ZelvoMixerInstrument(14);
                Check.That(old.NoteOn(60) && !moved.NoteOn(60), "before the move");
                effects[0].Instance = 14;
                Check.That(!old.NoteOn(60) && moved.NoteOn(60), "after the move");
                Check.Equal(0, old.InstanceCount, "effects at the old id");
                Check.Equal(1, moved.InstanceCount, "effects at the new id");
                Check.That(Logged("no Zelvo Kavrel effect in any mixer has Instance 13") > 0,
                           "the old id's refusal is not logged");
            });
        }

        [Claim("the effect's Instance slider is its last parameter and is rounded to the id a script reaches")]
        public static void InstanceSliderIsRoundedAndLast()
        {
            Check.Equal("Zelvo Kavrel", MixerHost.EffectName, "the effect's name");
            using (var plain = new ZelvoInstrument(Block, 8))
                Check.Equal(plain.ParameterCount, MixerHost.InstanceIndex, "Instance's index after the plain ones");
            Check.Equal(MixerHost.ParameterNames.Length - 1, MixerHost.InstanceIndex, "Instance's index");
            // (slider value, the id it reaches)
            var cases = new[] { Tuple.Create(0.99f, 1), Tuple.Create(16.5f, 17), Tuple.Create(16.49f, 16),
                                Tuple.Create(999.6f, 1000), Tuple.Create(0.4f, 0) };
            foreach (var c in cases) {
                WithEffects(new[] { 0 }, effects => {
                    effects[0].Instance = c.Item1;
                    Check.Equal(c.Item2 == 0 ? 0 : 1, new ZelvoMixerInstrument(c.Item2).InstanceCount,
                                "Instance " + c.Item1 + " reaches " + c.Item2);
                    int beside = c.Item1 < c.Item2 ? c.Item2 - 1 : c.Item2 + 1;
                    Check.Equal(0, new ZelvoMixerInstrument(beside).InstanceCount,
                                "Instance " + c.Item1 + " reaches " + beside);
                    Check.That(c.Item2 == 0 || new ZelvoMixerInstrument(c.Item2).NoteOn(60),
                               "Instance " + c.Item1 + ": a note to " + c.Item2 + " was refused");
                });
            }
        }

        [Claim("the MIDI player plays a file into a mixer instance bit for bit as the file scheduled on the plain instrument")]
        public static void MidiPlayerPlaysIntoAMixerInstance()
        {
            Device.Use(Block, Rate);
            const int instance = 16;
            const long lead = 300;
            // 96 pulses a quarter note at 120 a minute: a pulse is 250 frames.
            byte[] midi = MidiBytes.File(0, 96, MidiBytes.Ended(
                0x00, 0x90, 60, 100, 0x00, 0x90, 64, 100, 48, 0x90, 67, 90, 48, 0xB0, 123, 0, 24, 0x90, 72, 100,
                72, 0xB0, 120, 0, 8, 0x90, 48, 100, 60, 0x90, 48, 0, 40, 0x80, 72, 0));
            ZelvoMidiFile file = ZelvoMidiFile.Read(midi);
            int blocks = (int)(file.LengthSeconds * Rate / Block) + 3;
            MethodInfo update = typeof(ZelvoMidiPlayer).GetMethod("Update", BindingFlags.Instance | BindingFlags.NonPublic);

            List<float> mixed;
            double clock = AudioSettings.DspTime;
            var player = new ZelvoMidiPlayer { Target = new ZelvoMixerInstrument(instance) };
            try {
                using (var effect = new MixerEffect(Rate, Block, Start)) {
                    effect.Instance = instance;
                    player.Load(midi);
                    AudioSettings.DspTime = TimeOf(0, 0);
                    Check.That(player.Play(TimeOf(lead, 0.4)), "the player did not start");
                    // Each frame of the game an Update with the clock at the
                    // block about to sound, then that block.
                    mixed = EffectBlocks(effect, blocks, Input, b => {
                        AudioSettings.DspTime = TimeOf((long)b * Block, 0);
                        update.Invoke(player, null);
                    });
                }
                Check.Equal(0L, player.RetriedEvents, "calls the mixer instance refused");
            } finally {
                AudioSettings.DspTime = clock;
            }
            var reference = new ZelvoMidiSchedule(file, Rate);
            reference.Start(lead);
            List<float> cut = PlainBlocks(Block, blocks, Input,
                                          (plain, b) => reference.ScheduleInto(plain, plain.Frame + Block));
            SameSamples(cut, mixed, "the file in the mixer effect against the plain instrument");
        }

        public const string ProbeOption = "--without-mixer-library";

        // In a child that cannot find the mixer library: what its calls
        // answer and what is logged, one fact a line.
        public static int Probe()
        {
            Device.Use(Block, Rate);
            var mixer = new ZelvoMixerInstrument(1);
            Console.WriteLine("calls " + mixer.NoteOn(60) + " " + mixer.NoteOnAt(TimeOf(0, 0), 60) + " " +
                              mixer.AllNotesOff() + " " + mixer.ScheduleAt(TimeOf(0, 0), ZelvoEvent.NoteOff(60)));
            Console.WriteLine("count " + mixer.InstanceCount);
            foreach (string warning in Debug.Warnings)
                Console.WriteLine("warning " + warning);
            return 0;
        }

        [Claim("without the mixer library every call answers false and says once that the library is not loaded")]
        public static void MissingLibraryIsReportedOnce()
        {
            ChildProcess child = ChildProcess.RunWith("LD_LIBRARY_PATH", "/nonexistent", TestProgram.Mono, "--debug",
                                                      TestProgram.ProgramPath, ProbeOption);
            Check.Equal(0, child.ExitCode, "the probe failed: " + child.Errors + child.Output);
            string[] lines = child.Output.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries);
            Check.That(lines.Contains("calls False False False False"), "the calls answered " + child.Output);
            Check.That(lines.Contains("count 0"), "the count answered " + child.Output);
            string[] warnings = lines.Where(line => line.StartsWith("warning ")).ToArray();
            Check.Equal(1, warnings.Length, "warnings logged");
            Check.That(warnings[0].Contains("AudioPluginZelvoKavrel is not loaded") &&
                       warnings[0].Contains("restart the Editor"), "the warning: " + warnings[0]);
        }

        [Claim("timed calls from a thread that may not read the output rate use the rate the main thread read")]
        public static void OtherThreadsUseTheRateTheMainThreadRead()
        {
            Device.Use(Block, Rate);
            AudioSettings.MainThread = Thread.CurrentThread;
            try {
                WithEffects(new[] { 15 }, effects => {
                    ZelvoMixerInstrument onLoadingThread = null, onMainThread = new ZelvoMixerInstrument(15);
                    bool early = true, late = false, fromMain = false;
                    int refusedReads = AudioSettings.RefusedRateReads;
                    var thread = new Thread(() => {
                        onLoadingThread = new ZelvoMixerInstrument(15);
                        early = onLoadingThread.NoteOnAt(TimeOf(0, 0), 60);
                        fromMain = onMainThread.NoteOnAt(TimeOf(0, 0), 61) && onMainThread.NoteOffAt(TimeOf(0, 0), 61);
                    });
                    thread.Start();
                    thread.Join();
                    Check.That(!early, "a timed call without a known rate was taken");
                    // Each thread is refused once, then no longer asks.
                    Check.Equal(1, AudioSettings.RefusedRateReads - refusedReads, "rate reads refused on one thread");
                    Check.That(Logged("the output sample rate is not known on this thread yet") > 0,
                               "the missing rate is not logged");
                    Check.That(fromMain, "the rate read on the main thread was not used on another");
                    // One call from the main thread gives the rate to every thread.
                    Check.That(onLoadingThread.NoteOn(62) && onLoadingThread.NoteOffAt(TimeOf(0, 0), 62),
                               "a main-thread call did not find the rate");
                    thread = new Thread(() => late = onLoadingThread.NoteOnAt(TimeOf(0, 0), 63));
                    thread.Start();
                    thread.Join();
                    Check.That(late, "the rate read on the main thread was not kept");
                });
            } finally {
                AudioSettings.MainThread = null;
            }
        }
    }
}
