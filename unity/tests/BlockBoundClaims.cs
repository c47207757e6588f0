using System;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // What one audio block takes on: a bounded share of a burst, the rest in
    // order in the blocks after; and a clock of its own while dspTime stands
    // still under a source that keeps playing.
    public static class BlockBoundClaims
    {
        private const int Block = 1024;
        private const int Rate = 48000;
        private const int Channels = 2;
        private const double Start = 37.25;

        private static void Play(Driven driven, int block)
        {
            AudioSettings.DspTime = Start + (double)block * Block / Rate;
            driven.AudioFilterRead(new float[Block * Channels], Channels);
        }

        // Calls sent at once, and the bound one block makes of them.
        private static readonly Tuple<string, Func<ZelvoInstrumentBehaviour, float, bool>, int>[] Bursts = {
            Tuple.Create<string, Func<ZelvoInstrumentBehaviour, float, bool>, int>(
                "plain writes", (c, v) => c.SetParameter(ZelvoParameter.Volume, v),
                ZelvoInstrumentBehaviour.CallsPerBlock(Block)),
            Tuple.Create<string, Func<ZelvoInstrumentBehaviour, float, bool>, int>(
                "timed writes at the first frame", (c, v) => c.SetParameterAt(Start, ZelvoParameter.Volume, v),
                ZelvoInstrumentBehaviour.TimedCallsPerBlock(Block)),
            Tuple.Create<string, Func<ZelvoInstrumentBehaviour, float, bool>, int>(
                "timed writes spread over the block",
                // Two writes a frame, in their order.
                (c, v) => c.SetParameterAt(Start + Math.Floor(-v / 2) / Rate, ZelvoParameter.Volume, v),
                ZelvoInstrumentBehaviour.TimedCallsPerBlock(Block)),
        };

        [Claim("a block makes at most its bound of a burst; the rest follow in order in the next blocks, counted")]
        public static void BurstIsSpreadOverBlocks()
        {
            foreach (var burst in Bursts) {
                string name = burst.Item1;
                int bound = burst.Item3;
                // More than the default queue and schedule hold.
                int count = Math.Max(3 * bound, 1200) + 5;
                Device.Use(Block, Rate);
                var driven = new Driven(4, false);
                Driven.Field("queueCapacity").SetValue(driven.Component, ZelvoInstrumentBehaviour.MaxQueueCapacity);
                driven.Awake();
                driven.Enable();
                try {
                    // Write n sets the level -n dB: the level tells how far the burst got.
                    for (int n = 1; n <= count; n++)
                        Check.That(burst.Item2(driven.Component, -n), name + ": write " + n + " refused");
                    int made = 0;
                    for (int b = 0; made < count; b++) {
                        Play(driven, b);
                        made = Math.Min(count, made + bound);
                        Check.Same(-(float)made, driven.Volume, name + ": level after block " + b);
                    }
                    Check.That(driven.Component.DeferredEvents > 0, name + ": nothing counted as waiting");
                    Check.Equal(0L, driven.Component.DroppedEvents, name + ": dropped calls");
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("while dspTime stands still under a playing source, timed calls keep time from the frames processed")]
        public static void FrozenClockKeepsTime()
        {
            Device.Use(Block, Rate);
            Driven driven = Driven.Started(4, false);
            try {
                using (var plain = new ZelvoInstrument(Block, 4)) {
                    plain.Init(Rate);
                    plain.SetParameter(ZelvoParameter.Volume, -24f);
                    // The listener paused at Start: the clock stays there.
                    AudioSettings.DspTime = Start;
                    Check.That(driven.Component.NoteOnAt(Start + 3000.0 / Rate, 69), "refused");
                    Check.That(driven.Component.NoteOffAt(Start + 5000.0 / Rate, 69), "refused");
                    plain.NoteOnAt(3000, 69);
                    plain.NoteOffAt(5000, 69);
                    bool sounded = false;
                    for (int b = 0; b < 6; b++) {
                        float[] expected = Score.Pattern(Block * Channels, 300 + b);
                        float[] data = (float[])expected.Clone();
                        plain.Process(expected, Block, Channels);
                        driven.AudioFilterRead(data, Channels);
                        for (int i = 0; i < data.Length; i++) {
                            Check.Same(expected[i], data[i], "block " + b + " sample " + i);
                            sounded |= b == 3 && data[i] != 0f;
                        }
                    }
                    Check.That(sounded, "the note never sounded");
                    // The clock moves again: its own time holds once more.
                    AudioSettings.DspTime = Start + 100.0;
                    Check.That(driven.Component.NoteOnAt(Start + 100.0 + 10.0 / Rate, 72), "refused");
                    plain.NoteOnAt(plain.Frame + 10, 72);
                    float[] after = Score.Pattern(Block * Channels, 400);
                    float[] reference = (float[])after.Clone();
                    plain.Process(reference, Block, Channels);
                    driven.AudioFilterRead(after, Channels);
                    for (int i = 0; i < after.Length; i++)
                        Check.Same(reference[i], after[i], "block after the pause, sample " + i);
                    Check.Equal(0L, driven.Component.LateEvents, "late calls");
                }
            } finally {
                driven.Stop();
            }
        }
    }
}
