using System;
using System.Diagnostics;
using System.Globalization;

namespace Zelvo.Kavrel.Bench
{
    // The worst block of a burst: the component at its largest queue, filled
    // to the brim while no audio runs, then played block after block until
    // the burst is through. Each case prints its worst block's time (each
    // block's time the median over the runs) against the block's own
    // duration, the quickest block with no call, and how many blocks the
    // burst kept busy.
    //
    //   mono BurstBench.exe [--repetitions N]
    //
    // The plug-in is found as the binding finds it (LD_LIBRARY_PATH here).
    public static class BurstBench
    {
        private const int Frames = 1024;
        private const int Channels = 2;
        private const int Voices = 8;
        private const int Rate = 48000;
        private const double BlockSeconds = (double)Frames / Rate;
        private const int Blocks = 1000;

        // How a full queue's calls are timed: parameter writes spread over
        // the first block, cutting it at every frame; at one frame; plain.
        // (Notes would measure the library's diagnostic lines on voices
        // stolen or not found, not the scheduling.)
        private enum Burst { TimedSpread, TimedAtOneFrame, Plain }

        private sealed class Component : IDisposable
        {
            public readonly BenchComponent Driven =
                new BenchComponent(Frames, Rate, Voices, ZelvoInstrumentBehaviour.MaxQueueCapacity);
            private readonly float[] data = new float[Frames * Channels];
            private long block;

            public double Now
            {
                get { return block * BlockSeconds; }
            }

            // One block; its time in milliseconds.
            public double Block()
            {
                for (int i = 0; i < data.Length; i++)
                    data[i] = 1f;
                double now = Now;
                block++;
                var clock = Stopwatch.StartNew();
                Driven.Block(data, Channels, now);
                return clock.Elapsed.TotalMilliseconds;
            }

            public void Dispose()
            {
                Driven.Dispose();
            }
        }

        private static int Fill(Component component, Burst burst)
        {
            ZelvoInstrumentBehaviour c = component.Driven.Behaviour;
            double start = component.Now;
            int accepted = 0;
            for (int i = 0; i < ZelvoInstrumentBehaviour.MaxQueueCapacity; i++) {
                bool ok;
                switch (burst) {
                case Burst.TimedSpread:
                    ok = c.SetParameterAt(start + (i % Frames) / (double)Rate, ZelvoParameter.Volume, -20 - (i & 1));
                    break;
                case Burst.TimedAtOneFrame:
                    ok = c.SetParameterAt(start, ZelvoParameter.Volume, -20 - (i & 1));
                    break;
                default:
                    ok = c.SetParameter(ZelvoParameter.Volume, -20 - (i & 1));
                    break;
                }
                if (ok)
                    accepted++;
            }
            return accepted;
        }

        public static int Main(string[] args)
        {
            int repetitions = 7;
            if (args.Length == 2 && args[0] == "--repetitions") {
                repetitions = Math.Max(1, int.Parse(args[1], CultureInfo.InvariantCulture));
            } else if (args.Length != 0) {
                Console.Error.WriteLine("usage: BurstBench.exe [--repetitions N]");
                return 2;
            }
            Console.WriteLine("{0} frames at {1} Hz: a block lasts {2:F2} ms; queue of {3} calls; each block the median of {4} runs",
                              Frames, Rate, BlockSeconds * 1000, ZelvoInstrumentBehaviour.MaxQueueCapacity, repetitions);
            Console.WriteLine("{0,-16} {1,9} {2,14} {3,12} {4,14} {5,18}", "Burst", "accepted", "worst block ms",
                              "of duration", "quiet block ms", "blocks over 0.05 ms");
            foreach (Burst burst in Enum.GetValues(typeof(Burst))) {
                var times = new double[Blocks][];
                for (int b = 0; b < Blocks; b++)
                    times[b] = new double[repetitions];
                double quiet = double.MaxValue;
                int accepted = 0;
                for (int r = 0; r < repetitions; r++) {
                    using (var component = new Component()) {
                        for (int warm = 0; warm < 50; warm++)
                            quiet = Math.Min(quiet, component.Block());
                        accepted = Fill(component, burst);
                        // Long enough for any bound to get through the burst.
                        for (int b = 0; b < Blocks; b++)
                            times[b][r] = component.Block();
                    }
                }
                // Each block's median over the runs, so that a run the machine
                // preempted does not count; the worst of those.
                double worst = 0;
                int busy = 0;
                foreach (double[] block in times) {
                    Array.Sort(block);
                    double median = block[repetitions / 2];
                    worst = Math.Max(worst, median);
                    if (median > 0.05)
                        busy++;
                }
                Console.WriteLine("{0,-16} {1,9} {2,14:F3} {3,11:F1}% {4,14:F3} {5,18}", burst, accepted, worst,
                                  100 * worst / (BlockSeconds * 1000), quiet, busy);
            }
            return 0;
        }
    }
}
