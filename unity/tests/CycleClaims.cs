using System;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;

namespace Zelvo.Kavrel.Checks
{
    public static class CycleClaims
    {
        // A leaked context keeps its voices, mix and staging buffers, about
        // 70 kB with four voices: a thousand leaks would be far above this,
        // which leaves room for the managed heap's own growth.
        private const long AllowedGrowthKiB = 24 * 1024;

        private static long ResidentKiB()
        {
            string line = File.ReadAllLines("/proc/self/status").First(l => l.StartsWith("VmRSS:"));
            return long.Parse(line.Substring(6).Trim().Split(' ')[0]);
        }

        private static void Cycle(float[] block, bool dispose)
        {
            var instrument = new ZelvoInstrument(512, 4);
            instrument.Init(48000);
            instrument.KeyOn(69, 100);
            instrument.Process(block, 512, 2);
            Check.Same(1000f, instrument.GetParameter(1), "group freq after Init");
            if (dispose)
                instrument.Dispose();
        }

        // Hands the C heap's free pages back to the system, so resident
        // memory counts what is still allocated rather than the high-water
        // mark of instruments that waited for a slow finalizer thread.
        [DllImport("libc", EntryPoint = "malloc_trim")]
        private static extern int MallocTrim(UIntPtr pad);

        private static void SettleFinalizers()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            MallocTrim(UIntPtr.Zero);
        }

        // (claim, dispose each instrument, collect while creating)
        private static readonly Tuple<string, bool, bool>[] CycleCases = {
            Tuple.Create("create, init, play and dispose", true, false),
            // Let the finalizer thread release earlier ones while this thread
            // goes on creating.
            Tuple.Create("create, init and play, then drop without Dispose while new ones are made", false, true),
        };

        [Claim("1000 cycles leave no native memory behind, disposed or dropped for the finalizer")]
        public static void ThousandCycles()
        {
            var block = new float[512 * 2];
            foreach (var c in CycleCases) {
                for (int i = 0; i < 50; i++)
                    Cycle(block, c.Item2);
                SettleFinalizers();
                long before = ResidentKiB();
                for (int i = 0; i < 1000; i++) {
                    Cycle(block, c.Item2);
                    if (c.Item3 && i % 100 == 99)
                        GC.Collect();
                }
                SettleFinalizers();
                long growth = ResidentKiB() - before;
                Check.That(growth < AllowedGrowthKiB, c.Item1 + ": resident memory grew by " + growth + " KiB");
            }
        }
    }
}
