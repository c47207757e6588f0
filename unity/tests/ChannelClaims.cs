using System;
using System.Threading;

namespace Zelvo.Kavrel.Checks
{
    // Host channel counts as the engine hands them to an audio filter: mono,
    // stereo, 5.1 and 7.1. The instrument has six channels; the component
    // carries any host channel beyond them through unchanged, so a 7.1 mix
    // keeps its side speakers. With Tone Only the source plays the
    // component's constant 1.0 on every channel: the instrument's channels
    // ring with it, and the ones beyond are silent, never a constant.
    public static class ChannelClaims
    {
        private const int BlockSize = 128;
        // Longer than the block size, and not a multiple of it.
        private const int HostFrames = 2 * BlockSize + 37;

        // What the component must give: the instrument's output on its own
        // channels (as a plain instrument renders them, block by block) and
        // the input on every channel beyond them (silence with Tone Only).
        private static float[] Expected(ZelvoInstrument reference, float[] input, int channels, bool toneOnly)
        {
            var expected = (float[])input.Clone();
            if (toneOnly) {
                for (int i = 0; i < expected.Length; i++) {
                    if (i % channels < 6)
                        expected[i] = 1f;
                }
            }
            for (int first = 0; first < HostFrames; first += BlockSize)
                reference.Process(expected, first, Math.Min(BlockSize, HostFrames - first), channels);
            for (int i = 0; i < expected.Length; i++) {
                if (i % channels >= 6)
                    expected[i] = toneOnly ? 0f : input[i];
            }
            return expected;
        }

        // Plays `blocks` host blocks through a component and a plain
        // instrument given the same notes; throws at the first sample apart.
        private static void Compare(int channels, bool toneOnly, int seed, int blocks)
        {
            Driven driven = Driven.Started(4, toneOnly);
            try {
                using (var reference = new ZelvoInstrument(BlockSize, 4)) {
                    reference.Init(48000);
                    driven.Component.SetParameter(ZelvoParameter.Volume, -3f);
                    reference.SetParameter(ZelvoParameter.Volume, -3f);
                    driven.Component.NoteOn(69, 100);
                    reference.KeyOn(69, 100);
                    driven.Component.NoteOn(76, 100);
                    reference.KeyOn(76, 100);
                    for (int block = 0; block < blocks; block++) {
                        float[] input = Score.Pattern(HostFrames * channels, seed + block);
                        float[] expected = Expected(reference, input, channels, toneOnly);
                        float[] data = (float[])input.Clone();
                        driven.AudioFilterRead(data, channels);
                        string name = string.Format("{0} channels{1}, block {2}", channels,
                                                    toneOnly ? " (tone only)" : "", block);
                        for (int i = 0; i < data.Length; i++)
                            Check.Same(expected[i], data[i], name + ", frame " + i / channels + " channel " + i % channels);
                        Check.That(data[0] != input[0] || toneOnly, name + ": the instrument left channel 0 as it came");
                    }
                }
            } finally {
                driven.Stop();
            }
        }

        [Claim("on 1, 2, 6 and 8 host channels the component plays its six and passes any further channel unchanged")]
        public static void HostChannelCounts()
        {
            Device.Use(BlockSize, 48000);
            foreach (int channels in new[] { 1, 2, 6, 8 }) {
                Compare(channels, false, 100 * channels, 3);
                Compare(channels, true, 100 * channels + 50, 2);
            }
        }

        [Claim("several components on their own audio threads each play exactly as alone")]
        public static void SeveralComponentsAtOnce()
        {
            Device.Use(BlockSize, 48000);
            int[] layouts = { 2, 6, 8, 8 };
            var failures = new Exception[layouts.Length];
            var threads = new Thread[layouts.Length];
            for (int t = 0; t < layouts.Length; t++) {
                int which = t;
                threads[t] = new Thread(() => {
                    try {
                        Compare(layouts[which], which % 2 == 1, 1000 * which, 40);
                    } catch (Exception e) {
                        failures[which] = e;
                    }
                });
            }
            foreach (Thread thread in threads)
                thread.Start();
            foreach (Thread thread in threads)
                thread.Join();
            for (int t = 0; t < layouts.Length; t++) {
                if (failures[t] != null)
                    throw new CheckFailed(string.Format("component {0} on {1} channels: {2}", t, layouts[t],
                                                        failures[t].Message));
            }
        }

        [Claim("the component's audio callback on a 7.1 host allocates no managed memory")]
        public static void EightChannelsAllocateNothing()
        {
            Device.Use(BlockSize, 48000);
            Driven driven = Driven.Started(4, false);
            try {
                driven.Component.NoteOn(69, 100);
                var data = new float[HostFrames * 8];
                driven.AudioFilterRead(data, 8);
                long before = GC.GetAllocatedBytesForCurrentThread();
                for (int i = 0; i < 100; i++)
                    driven.AudioFilterRead(data, 8);
                Check.Equal(0L, GC.GetAllocatedBytesForCurrentThread() - before, "bytes allocated");
            } finally {
                driven.Stop();
            }
        }
    }
}
