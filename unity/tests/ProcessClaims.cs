using System;

namespace Zelvo.Kavrel.Checks
{
    public static class ProcessClaims
    {
        private const float Untouched = -7.25f;

        // A one-voice instrument with a note held, so processing changes every
        // sample it reaches.
        private static ZelvoInstrument Sounding(int blockSize)
        {
            var instrument = new ZelvoInstrument(blockSize, 1);
            instrument.Init(48000);
            instrument.KeyOn(69, 127);
            return instrument;
        }

        private static float[] Filled(int count, float value)
        {
            var samples = new float[count];
            for (int i = 0; i < count; i++)
                samples[i] = value;
            return samples;
        }

        [Claim("Process refuses a span outside its arrays and leaves them untouched")]
        public static void RefusesSpansOutsideTheArrays()
        {
            using (var instrument = Sounding(64)) {
                float[] buffer = Filled(2 * 32, Untouched);
                float[] other = Filled(2 * 32, Untouched);
                var cases = new Tuple<string, Type, Action>[] {
                    Tuple.Create<string, Type, Action>("null buffer", typeof(ArgumentNullException),
                                                       () => instrument.Process(null, 8, 2)),
                    Tuple.Create<string, Type, Action>("null input", typeof(ArgumentNullException),
                                                       () => instrument.Process(null, other, 8, 2)),
                    Tuple.Create<string, Type, Action>("null output", typeof(ArgumentNullException),
                                                       () => instrument.Process(buffer, null, 8, 2)),
                    Tuple.Create<string, Type, Action>("negative frames", typeof(ArgumentOutOfRangeException),
                                                       () => instrument.Process(buffer, -1, 2)),
                    Tuple.Create<string, Type, Action>("negative channels", typeof(ArgumentOutOfRangeException),
                                                       () => instrument.Process(buffer, 8, -2)),
                    Tuple.Create<string, Type, Action>("negative first frame", typeof(ArgumentOutOfRangeException),
                                                       () => instrument.Process(buffer, -1, 8, 2)),
                    Tuple.Create<string, Type, Action>("one frame too many", typeof(ArgumentException),
                                                       () => instrument.Process(buffer, 33, 2)),
                    Tuple.Create<string, Type, Action>("one channel too many", typeof(ArgumentException),
                                                       () => instrument.Process(buffer, 32, 3)),
                    Tuple.Create<string, Type, Action>("span past the end", typeof(ArgumentException),
                                                       () => instrument.Process(buffer, 30, 3, 2)),
                    Tuple.Create<string, Type, Action>("empty span past the end", typeof(ArgumentException),
                                                       () => instrument.Process(buffer, 33, 0, 2)),
                    Tuple.Create<string, Type, Action>("overflowing span", typeof(ArgumentException),
                                                       () => instrument.Process(buffer, int.MaxValue, int.MaxValue)),
                    Tuple.Create<string, Type, Action>("short input", typeof(ArgumentException),
                                                       () => instrument.Process(new float[63], other, 32, 2)),
                    Tuple.Create<string, Type, Action>("short output", typeof(ArgumentException),
                                                       () => instrument.Process(buffer, new float[63], 32, 2)),
                };
                foreach (var c in cases) {
                    try {
                        c.Item3();
                        throw new CheckFailed(c.Item1 + ": accepted");
                    } catch (ArgumentException e) {
                        Check.Equal(c.Item2, e.GetType(), c.Item1);
                    }
                }
                for (int i = 0; i < buffer.Length; i++) {
                    Check.Same(Untouched, buffer[i], "buffer sample " + i);
                    Check.Same(Untouched, other[i], "other sample " + i);
                }
            }
        }

        [Claim("Process writes exactly the frames it is given, and no more than the block size")]
        public static void WritesOnlyItsFrames()
        {
            // (block size, first frame, frames): spans inside a longer array,
            // one longer than the block, an empty one.
            var cases = new[] { new[] { 64, 0, 64 }, new[] { 64, 5, 20 }, new[] { 64, 3, 100 }, new[] { 64, 7, 0 } };
            const int channels = 3;
            foreach (int[] c in cases) {
                int blockSize = c[0], first = c[1], frames = c[2];
                string name = string.Format("block {0}, frames {1} from {2}", blockSize, frames, first);
                using (var instrument = Sounding(blockSize)) {
                    float[] buffer = Filled((first + frames + 4) * channels, Untouched);
                    for (int block = 0; block < 4; block++)
                        instrument.Process(buffer, first, frames, channels);
                    int written = Math.Min(frames, blockSize);
                    for (int frame = 0; frame < buffer.Length / channels; frame++) {
                        bool inside = frame >= first && frame < first + written;
                        for (int ch = 0; ch < channels; ch++) {
                            float sample = buffer[frame * channels + ch];
                            string where = string.Format("{0}: frame {1} channel {2}", name, frame, ch);
                            if (inside)
                                Check.That(sample != Untouched, where + " not processed");
                            else
                                Check.Same(Untouched, sample, where);
                        }
                    }
                }
            }
        }

        [Claim("processing at a frame offset, out of place and in place give the same samples")]
        public static void OffsetAndSeparateBuffersAgree()
        {
            const int frames = 48, channels = 6, first = 11;
            float[] source = Score.Pattern(frames * channels, 99);
            using (var inPlace = Sounding(64))
            using (var atOffset = Sounding(64))
            using (var separate = Sounding(64)) {
                for (int block = 0; block < 6; block++) {
                    var direct = (float[])source.Clone();
                    inPlace.Process(direct, frames, channels);

                    var shifted = Filled((first + frames) * channels, Untouched);
                    Array.Copy(source, 0, shifted, first * channels, source.Length);
                    atOffset.Process(shifted, first, frames, channels);

                    var input = (float[])source.Clone();
                    var output = Filled(source.Length, Untouched);
                    separate.Process(input, output, frames, channels);

                    for (int i = 0; i < source.Length; i++) {
                        string where = string.Format("block {0} sample {1}", block, i);
                        Check.Same(direct[i], shifted[first * channels + i], where + " at an offset");
                        Check.Same(direct[i], output[i], where + " out of place");
                        Check.Same(source[i], input[i], where + " of the input");
                    }
                    Check.That(direct[5] != source[5], "block " + block + " left its input as it was");
                }
            }
        }

        [Claim("empty buffers are accepted for zero frames or zero channels")]
        public static void EmptyBuffers()
        {
            using (var instrument = Sounding(64)) {
                instrument.Process(new float[0], 0, 6);
                instrument.Process(new float[0], 16, 0);
                instrument.Process(new float[0], new float[0], 0, 2);
                instrument.Process(new float[12], 2, 0, 6);
                // Still playable afterwards.
                float[] buffer = Filled(64 * 6, 1f);
                for (int block = 0; block < 4; block++)
                    instrument.Process(buffer, 64, 6);
                Check.That(buffer[64 * 6 - 1] != 1f, "the instrument stopped processing");
            }
        }

        [Claim("processing and parameter and note calls allocate no managed memory")]
        public static void AudioPathAllocatesNothing()
        {
            using (var instrument = Sounding(256)) {
                var buffer = new float[256 * 2];
                var output = new float[256 * 2];
                Action round = () => {
                    instrument.Process(buffer, 256, 2);
                    instrument.Process(buffer, 10, 100, 2);
                    instrument.Process(buffer, output, 256, 2);
                    instrument.SetParameter(1, -12f);
                    instrument.GetParameter(1);
                    instrument.GetParameterMin(1);
                    instrument.GetParameterMax(1);
                    // Ends as it began, one voice playing 69, without a steal
                    // (whose line would fill the log).
                    instrument.KeyOff(69);
                    instrument.ControlChange(64, 0);
                    instrument.AllNotesOff(false);
                    instrument.AllNotesOff(true);
                    instrument.KeyOn(69, 100);
                    int unused = instrument.SampleRate;
                };
                round();  // compiles everything first
                long before = GC.GetAllocatedBytesForCurrentThread();
                for (int i = 0; i < 200; i++)
                    round();
                long allocated = GC.GetAllocatedBytesForCurrentThread() - before;
                Check.Equal(0L, allocated, "bytes allocated over 200 rounds");
            }
        }
    }
}
