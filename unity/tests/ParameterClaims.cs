using System;
using System.IO;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    public static class ParameterClaims
    {
        private struct Row
        {
            public int Voices, Index;
            public float Min, Max, Initial;
            public Row(int voices, int index, float min, float max, float initial)
            {
                Voices = voices;
                Index = index;
                Min = min;
                Max = max;
                Initial = initial;
            }
        }

        private static readonly Row[] Table = {
            new Row(1, 0, 20f, 24000f, 1000f),  // freq
            new Row(1, 1, -96f, 0f, -24f),      // volume
            new Row(4, 0, 0f, 1f, 0f),          // Panic
            new Row(4, 1, 20f, 24000f, 1000f),  // freq
            new Row(4, 2, -96f, 0f, -24f),      // volume
        };

        [Claim("parameters have their ranges and, after Init, their initial values, for 1 and 4 voices")]
        public static void RangesAndInitialValues()
        {
            foreach (Row row in Table) {
                using (var instrument = new ZelvoInstrument(256, row.Voices)) {
                    string name = string.Format("{0} voices, index {1}", row.Voices, row.Index);
                    Check.Same(row.Min, instrument.GetParameterMin(row.Index), name + ": min");
                    Check.Same(row.Max, instrument.GetParameterMax(row.Index), name + ": max");
                    instrument.Init(48000);
                    Check.Same(row.Initial, instrument.GetParameter(row.Index), name + ": initial value");
                }
            }
        }

        [Claim("the named parameter indices of the binding match the library's table")]
        public static void NamedIndicesMatchTheTable()
        {
            // (voices, count, panic, freq, volume)
            var layouts = new[] {
                new[] { 0, 0, -1, -1, -1 }, new[] { 1, 2, -1, 0, 1 }, new[] { 2, 3, 0, 1, 2 },
                new[] { 4, 3, 0, 1, 2 }, new[] { 8, 3, 0, 1, 2 },
            };
            foreach (int[] layout in layouts) {
                using (var instrument = new ZelvoInstrument(64, layout[0])) {
                    instrument.Init(48000);
                    string name = layout[0] + " voices";
                    Check.Equal(layout[1], instrument.ParameterCount, name + ": count");
                    Check.Equal(layout[2], instrument.PanicParameter, name + ": Panic");
                    Check.Equal(layout[3], instrument.FrequencyParameter, name + ": freq");
                    Check.Equal(layout[4], instrument.VolumeParameter, name + ": volume");
                    if (instrument.PanicParameter >= 0)
                        Check.Same(1f, instrument.GetParameterMax(instrument.PanicParameter), name + ": Panic max");
                    if (instrument.FrequencyParameter >= 0)
                        Check.Same(24000f, instrument.GetParameterMax(instrument.FrequencyParameter),
                                   name + ": freq max");
                    if (instrument.VolumeParameter >= 0)
                        Check.Same(-96f, instrument.GetParameterMin(instrument.VolumeParameter), name + ": volume min");
                    // Just past the table the library reads nothing.
                    Check.Same(0f, instrument.GetParameterMin(instrument.ParameterCount), name + ": past the end");
                    Check.Same(0f, instrument.GetParameterMax(instrument.ParameterCount), name + ": past the end");
                }
            }
        }

        // The header and the binding each write the table down: the C host
        // answers from the header's inline functions, Score from ZelvoParameterLayout.
        [Claim("the binding's parameter layout equals the public header's for every voice count")]
        public static void LayoutEqualsTheHeaders()
        {
            int[] voiceCounts = { int.MinValue, -1, 0, 1, 2, 3, 4, 8, 64, int.MaxValue };
            string[] score = Array.ConvertAll(voiceCounts, voices => "layout " + voices);
            byte[] header;
            ReferenceHost.Play(score, out header);
            byte[] binding;
            using (var stream = new MemoryStream()) {
                Score.Play(score, stream);
                binding = stream.ToArray();
            }
            Check.Equal(header.Length, binding.Length, "bytes of the layouts");
            int size = binding.Length / voiceCounts.Length;
            Check.Equal(4 * (1 + ZelvoParameterLayout.NameCount), size, "bytes of one layout");
            for (int i = 0; i < voiceCounts.Length; i++) {
                Check.SameBytes(header.Skip(i * size).Take(size).ToArray(), binding.Skip(i * size).Take(size).ToArray(),
                                voiceCounts[i] + " voices: the count, then the index of Panic, Freq and Volume");
            }
        }

        [Claim("parameter values are stored as given, out of range included, and indices outside the table read 0")]
        public static void ValuesStoredAsGiven()
        {
            foreach (int voices in new[] { 1, 4 }) {
                using (var instrument = new ZelvoInstrument(64, voices)) {
                    instrument.Init(48000);
                    int freq = instrument.FrequencyParameter, volume = instrument.VolumeParameter;
                    var writes = new[] {
                        Tuple.Create(freq, 440f), Tuple.Create(freq, 100000f), Tuple.Create(volume, -200f),
                        Tuple.Create(volume, 6.5f), Tuple.Create(freq, 19.999f),
                    };
                    foreach (var write in writes) {
                        instrument.SetParameter(write.Item1, write.Item2);
                        Check.Same(write.Item2, instrument.GetParameter(write.Item1),
                                   string.Format("{0} voices, index {1} after writing {2}", voices, write.Item1,
                                                 write.Item2));
                    }
                    foreach (int outside in new[] { -1, instrument.ParameterCount, 1000, int.MinValue }) {
                        instrument.SetParameter(outside, 5f);
                        string name = string.Format("{0} voices, index {1}", voices, outside);
                        Check.Same(0f, instrument.GetParameter(outside), name + ": value");
                        Check.Same(0f, instrument.GetParameterMin(outside), name + ": min");
                        Check.Same(0f, instrument.GetParameterMax(outside), name + ": max");
                    }
                    Check.Same(19.999f, instrument.GetParameter(freq), voices + " voices: freq after outside writes");
                }
            }
        }

        [Claim("with one voice a key-on tunes the voice's frequency parameter to the note")]
        public static void KeyOnTunesTheSingleVoice()
        {
            using (var instrument = new ZelvoInstrument(64, 1)) {
                instrument.Init(48000);
                instrument.KeyOn(69, 100);
                Check.Same(440f, instrument.GetParameter(0), "freq after pitch 69");
                instrument.AllNotesOff(true);
                instrument.KeyOn(81, 100);
                Check.Same(880f, instrument.GetParameter(0), "freq after pitch 81");
            }
        }
    
        [Claim("named parameters resolve to the index of each voice count, with the library's ranges")]
        public static void NamedParametersFollowTheVoiceCount()
        {
            // (voices, Panic, Freq, Volume) as indices; -1 where absent.
            var layouts = new[] {
                new[] { 0, -1, -1, -1 }, new[] { 1, -1, 0, 1 }, new[] { 2, 0, 1, 2 }, new[] { 5, 0, 1, 2 },
            };
            var ranges = new[] { new[] { 0f, 1f }, new[] { 20f, 24000f }, new[] { -96f, 0f } };
            foreach (int[] layout in layouts) {
                using (var instrument = new ZelvoInstrument(64, layout[0])) {
                    instrument.Init(48000);
                    for (int name = 0; name < 3; name++) {
                        var parameter = (ZelvoParameter)name;
                        string what = string.Format("{0} voices, {1}", layout[0], parameter);
                        int index = layout[name + 1];
                        Check.Equal(index, instrument.IndexOf(parameter), what + ": index");
                        Check.Equal(index >= 0, instrument.HasParameter(parameter), what + ": present");
                        if (index < 0) {
                            Check.That(!instrument.SetParameter(parameter, 0.5f), what + ": write accepted");
                            Check.Throws<ArgumentException>(() => instrument.GetParameter(parameter), what + ": read");
                            Check.Throws<ArgumentException>(() => instrument.GetParameterMin(parameter), what + ": min");
                            continue;
                        }
                        Check.Same(ranges[name][0], instrument.GetParameterMin(parameter), what + ": min");
                        Check.Same(ranges[name][1], instrument.GetParameterMax(parameter), what + ": max");
                        float value = name == 0 ? 0f : ranges[name][0] + 7.5f;
                        Check.That(instrument.SetParameter(parameter, value), what + ": write refused");
                        Check.Same(value, instrument.GetParameter(index), what + ": value at its index");
                        Check.Same(value, instrument.GetParameter(parameter), what + ": value by name");
                    }
                }
            }
            var missing = Check.Throws<ArgumentException>(() => {
                using (var single = new ZelvoInstrument(64, 1))
                    single.GetParameter(ZelvoParameter.Panic);
            }, "Panic of one voice");
            Check.That(missing.Message.Contains("1 voice") && missing.Message.Contains("Panic"),
                       "the message does not say what is missing: " + missing.Message);
        }

        [Claim("every index of the table has exactly one name, and names map back to their index")]
        public static void LayoutNamesAndIndicesAgree()
        {
            foreach (int voices in new[] { -1, 0, 1, 2, 3, 16 }) {
                int count = ZelvoParameterLayout.Count(voices);
                for (int index = -1; index <= 3; index++) {
                    ZelvoParameter name;
                    bool named = ZelvoParameterLayout.TryGetName(index, voices, out name);
                    string what = voices + " voices, index " + index;
                    Check.Equal(index >= 0 && index < count, named, what + ": named");
                    if (named)
                        Check.Equal(index, ZelvoParameterLayout.IndexOf(name, voices), what + ": back to its index");
                }
            }
        }
    }
}
