using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.Linq;
using UnityEngine;

namespace Zelvo.Kavrel.Bench
{
    // What scheduled calls add to one 1024-frame block: the plain instrument
    // with calls at their frames, and the component with calls at their
    // dspTime (queue, schedule and mapping included). The calls are spread
    // evenly over the block, each cutting it, or all at its first frame,
    // which cuts nothing and leaves the bookkeeping alone, or made plain
    // (SetParameter, no time): what the calls cost unscheduled. Each figure is the
    // time per block, and its ratio to the same path with no call, measured
    // in the same run with the repetitions of all cases interleaved.
    //
    //   mono ScheduleBench.exe [--repetitions N] [--blocks M]
    //
    // The plug-in is found as the binding finds it (LD_LIBRARY_PATH here).
    public static class ScheduleBench
    {
        private const int Frames = 1024;
        private const int Channels = 2;
        private const int Voices = 8;
        private const int Rate = 48000;
        private enum Placing { Spread, OneFrame, Plain }

        private static readonly Tuple<int, Placing>[] Loads = {
            Tuple.Create(0, Placing.Spread), Tuple.Create(16, Placing.Spread), Tuple.Create(256, Placing.Spread),
            Tuple.Create(256, Placing.OneFrame), Tuple.Create(256, Placing.Plain),
        };

        // One way of playing a block with `events` calls spread evenly over it.
        private interface IPath : IDisposable
        {
            string Name { get; }
            void Block(int events, Placing placing);
        }

        private sealed class InstrumentPath : IPath
        {
            private readonly ZelvoInstrument instrument = new ZelvoInstrument(Frames, Voices);
            private readonly float[] data = new float[Frames * Channels];
            private readonly float[] input = Noise(Frames * Channels);

            public InstrumentPath()
            {
                instrument.Init(Rate);
                for (int v = 0; v < Voices; v++)
                    instrument.KeyOn(60 + 3 * v, 100);
            }

            public string Name
            {
                get { return "ZelvoInstrument.Process"; }
            }

            public void Block(int events, Placing placing)
            {
                long start = instrument.Frame;
                for (int i = 0; i < events; i++) {
                    if (placing == Placing.Plain)
                        instrument.SetParameter(ZelvoParameter.Volume, -20 - (i & 1));
                    else
                        instrument.SetParameterAt(start + (placing == Placing.Spread ? (long)i * Frames / events : 0),
                                                  ZelvoParameter.Volume, -20 - (i & 1));
                }
                Array.Copy(input, data, data.Length);
                instrument.Process(data, Frames, Channels);
            }

            public void Dispose()
            {
                instrument.Dispose();
            }
        }

        private sealed class ComponentPath : IPath
        {
            private readonly BenchComponent driven = new BenchComponent(Frames, Rate, Voices, 1024);
            private readonly float[] data = new float[Frames * Channels];
            private readonly float[] input = Noise(Frames * Channels);
            private long block;

            public ComponentPath()
            {
                for (int v = 0; v < Voices; v++)
                    driven.Behaviour.NoteOn(60 + 3 * v, 100);
            }

            public string Name
            {
                get { return "ZelvoInstrumentBehaviour.OnAudioFilterRead"; }
            }

            public void Block(int events, Placing placing)
            {
                ZelvoInstrumentBehaviour component = driven.Behaviour;
                double now = (double)block++ * Frames / Rate;
                for (int i = 0; i < events; i++) {
                    if (placing == Placing.Plain)
                        component.SetParameter(ZelvoParameter.Volume, -20 - (i & 1));
                    else
                        component.SetParameterAt(now + (placing == Placing.Spread ? (double)i / events * Frames / Rate : 0),
                                                 ZelvoParameter.Volume, -20 - (i & 1));
                }
                Array.Copy(input, data, data.Length);
                driven.Block(data, Channels, now);
            }

            public void Dispose()
            {
                driven.Dispose();
            }
        }

        private static float[] Noise(int count)
        {
            var random = new System.Random(7);
            var samples = new float[count];
            for (int i = 0; i < count; i++)
                samples[i] = (float)(random.NextDouble() * 2 - 1);
            return samples;
        }

        private struct Run
        {
            public double NsPerBlock;
            public long Bytes;
            public int Collections;
        }

        private static Run Time(IPath path, Tuple<int, Placing> load, int blocks)
        {
            var clock = new Stopwatch();
            int collections = GC.CollectionCount(0);
            long bytes = GC.GetAllocatedBytesForCurrentThread();
            clock.Start();
            for (int b = 0; b < blocks; b++)
                path.Block(load.Item1, load.Item2);
            clock.Stop();
            return new Run {
                NsPerBlock = clock.Elapsed.TotalMilliseconds * 1e6 / blocks,
                Bytes = GC.GetAllocatedBytesForCurrentThread() - bytes,
                Collections = GC.CollectionCount(0) - collections,
            };
        }

        private static double Median(List<double> values)
        {
            var sorted = values.OrderBy(v => v).ToList();
            int n = sorted.Count;
            return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }

        public static int Main(string[] args)
        {
            int repetitions = 9, blocks = 2000;
            for (int i = 0; i + 1 < args.Length; i += 2) {
                int value = int.Parse(args[i + 1], CultureInfo.InvariantCulture);
                if (args[i] == "--repetitions")
                    repetitions = Math.Max(1, value);
                else if (args[i] == "--blocks")
                    blocks = Math.Max(1, value);
                else {
                    Console.Error.WriteLine("usage: ScheduleBench.exe [--repetitions N] [--blocks M]");
                    return 2;
                }
            }

            var paths = new IPath[] { new InstrumentPath(), new ComponentPath() };
            try {
                var cases = (from path in paths from load in Loads select Tuple.Create(path, load)).ToList();
                var times = cases.ToDictionary(c => c, c => new List<double>());
                var allocated = cases.ToDictionary(c => c, c => 0L);
                var collected = cases.ToDictionary(c => c, c => 0);
                foreach (var c in cases)
                    Time(c.Item1, c.Item2, blocks / 10 + 1);  // warm up: JIT, caches
                var shuffle = new System.Random(1);
                for (int r = 0; r < repetitions; r++) {
                    foreach (var c in cases.OrderBy(c => shuffle.Next())) {
                        Run run = Time(c.Item1, c.Item2, blocks);
                        times[c].Add(run.NsPerBlock);
                        allocated[c] += run.Bytes;
                        collected[c] += run.Collections;
                    }
                }

                Console.WriteLine("{0} frames, {1} channels, {2} voices sounding, {3} x {4} blocks per figure, median",
                                  Frames, Channels, Voices, repetitions, blocks);
                Console.WriteLine("{0,-60} {1,12} {2,8} {3,14} {4,10} {5,6}", "Benchmark", "us/block", "ratio",
                                  "ns added/call", "allocated", "GCs");
                foreach (IPath path in paths) {
                    double baseline = Median(times[Tuple.Create(path, Loads[0])]);
                    foreach (var load in Loads) {
                        var c = Tuple.Create(path, load);
                        int events = load.Item1;
                        double median = Median(times[c]);
                        string added = events == 0 ? "-" : ((median - baseline) / events).ToString("F1", CultureInfo.InvariantCulture);
                        Console.WriteLine("{0,-60} {1,12} {2,8} {3,14} {4,8} B {5,6}",
                                          path.Name + "/calls:" + events +
                                              (load.Item2 == Placing.Spread ? "" : "/" + load.Item2),
                                          (median / 1000).ToString("F2", CultureInfo.InvariantCulture),
                                          (median / baseline).ToString("F3", CultureInfo.InvariantCulture),
                                          added, allocated[c], collected[c]);
                    }
                }
            } finally {
                foreach (IPath path in paths)
                    path.Dispose();
            }
            return 0;
        }
    }
}
