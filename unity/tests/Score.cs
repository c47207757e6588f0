using System;
using System.Globalization;
using System.IO;

namespace Zelvo.Kavrel.Checks
{
    // A score: one instrument call per line, played the same way by the
    // binding (here) and by the C reference host, so their outputs can be
    // compared byte for byte.
    //
    //   new BLOCK VOICES      init RATE           query
    //   process FRAMES CHANNELS SEED   (in place)
    //   split FRAMES CHANNELS SEED     (separate input and output buffers)
    //   set INDEX VALUE       get INDEX
    //   on CHANNEL PITCH VELOCITY      off CHANNEL PITCH VELOCITY
    //   ctrl CHANNEL CONTROLLER VALUE  alloff HARD
    //   at FRAME CALL                  (any of the five calls above, scheduled
    //                                   for that frame of the instrument's clock)
    //   layout VOICES                  (needs no instrument)
    //
    // Written to the output, as little-endian floats: each processed buffer
    // after the call (split: the input, then the output), value, min and max
    // for get, sample rate, input and output channels for query, and for
    // layout the parameter count of that voice count, then the index of each
    // ZelvoParameter in its order (-1 where there is none).
    public static class Score
    {
        public static void Play(string[] lines, Stream output)
        {
            var writer = new BinaryWriter(output);
            ZelvoInstrument instrument = null;
            try {
                foreach (string line in lines) {
                    string[] word = line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries);
                    if (word.Length == 0 || word[0].StartsWith("#"))
                        continue;
                    switch (word[0]) {
                    case "new":
                        if (instrument != null)
                            instrument.Dispose();
                        instrument = new ZelvoInstrument(Int(word[1]), Int(word[2]));
                        break;
                    case "init":
                        instrument.Init(Int(word[1]));
                        break;
                    case "query":
                        writer.Write((float)instrument.SampleRate);
                        writer.Write((float)instrument.InputChannels);
                        writer.Write((float)instrument.OutputChannels);
                        break;
                    case "process": {
                        float[] buffer = Pattern(Int(word[1]) * Int(word[2]), Int(word[3]));
                        instrument.Process(buffer, Int(word[1]), Int(word[2]));
                        Write(writer, buffer);
                        break;
                    }
                    case "split": {
                        int samples = Int(word[1]) * Int(word[2]);
                        float[] input = Pattern(samples, Int(word[3]));
                        float[] result = Pattern(samples, Int(word[3]) + 1000);
                        instrument.Process(input, result, Int(word[1]), Int(word[2]));
                        Write(writer, input);
                        Write(writer, result);
                        break;
                    }
                    case "at":
                        instrument.ScheduleAt(long.Parse(word[1], CultureInfo.InvariantCulture), Call(word, 2, line));
                        break;
                    case "layout": {
                        int voices = Int(word[1]);
                        writer.Write((float)ZelvoParameterLayout.Count(voices));
                        for (int name = 0; name < ZelvoParameterLayout.NameCount; name++)
                            writer.Write((float)ZelvoParameterLayout.IndexOf((ZelvoParameter)name, voices));
                        break;
                    }
                    case "get":
                        writer.Write(instrument.GetParameter(Int(word[1])));
                        writer.Write(instrument.GetParameterMin(Int(word[1])));
                        writer.Write(instrument.GetParameterMax(Int(word[1])));
                        break;
                    default:
                        Call(word, 0, line).ApplyTo(instrument);
                        break;
                    }
                }
            } finally {
                if (instrument != null)
                    instrument.Dispose();
                writer.Flush();
            }
        }

        // The same pseudo-random samples the C host makes: exact in single
        // precision, so no rounding can differ between the two languages.
        public static float[] Pattern(int count, int seed)
        {
            var samples = new float[count];
            uint state = (uint)seed;
            for (int i = 0; i < count; i++) {
                state = state * 1664525u + 1013904223u;
                samples[i] = (float)((int)(state >> 8) - 8388608) / 8388608f;
            }
            return samples;
        }

        // The call of a set, on, off, ctrl or alloff line, from word `first` on.
        private static ZelvoEvent Call(string[] word, int first, string line)
        {
            Func<int, int> arg = i => Int(word[first + i]);
            switch (word[first]) {
            case "set": return ZelvoEvent.SetParameter(arg(1), float.Parse(word[first + 2], CultureInfo.InvariantCulture));
            case "on": return ZelvoEvent.NoteOn(arg(2), arg(3), arg(1));
            case "off": return ZelvoEvent.NoteOff(arg(2), arg(3), arg(1));
            case "ctrl": return ZelvoEvent.ControlChange(arg(2), arg(3), arg(1));
            case "alloff": return ZelvoEvent.AllNotesOff(arg(1) != 0);
            default: throw new FormatException("unknown score line: " + line);
            }
        }

        private static int Int(string text)
        {
            return int.Parse(text, CultureInfo.InvariantCulture);
        }

        private static void Write(BinaryWriter writer, float[] samples)
        {
            foreach (float sample in samples)
                writer.Write(sample);
        }
    }
}
