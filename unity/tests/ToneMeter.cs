using System;

namespace Zelvo.Kavrel.Checks
{
    // The level and pitch of what an instrument plays, measured on the first
    // of two interleaved channels: its RMS level, and how often it changes
    // sign (twice a period for a plain sine).
    public struct ToneReading
    {
        public double Rms;
        public int SignChanges;
    }

    public static class ToneMeter
    {
        public static float Peak(float[] data)
        {
            float peak = 0;
            foreach (float sample in data)
                peak = Math.Max(peak, Math.Abs(sample));
            return peak;
        }

        // `play` fills `blocks` stereo blocks of `frames` frames, each handed
        // over cleared.
        public static ToneReading Measure(Action<float[]> play, int frames, int blocks)
        {
            var data = new float[frames * 2];
            double sum = 0;
            float last = 0;
            var reading = new ToneReading();
            for (int b = 0; b < blocks; b++) {
                Array.Clear(data, 0, data.Length);
                play(data);
                for (int f = 0; f < frames; f++) {
                    float sample = data[2 * f];
                    sum += (double)sample * sample;
                    if (sample != 0 && last != 0 && (sample < 0) != (last < 0))
                        reading.SignChanges++;
                    if (sample != 0)
                        last = sample;
                }
            }
            reading.Rms = Math.Sqrt(sum / ((double)blocks * frames));
            return reading;
        }
    }
}
