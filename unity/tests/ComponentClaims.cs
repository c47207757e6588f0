using System;
using System.Linq;
using System.Reflection;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // The component as the Inspector and scripts see it: its serialized
    // controls, named parameters, and what the engine reads from attributes.
    public static class ComponentClaims
    {
        private const int Block = 256;

        // After the level and pitch have settled.
        private static double SettledLevel(Driven driven, out int crossings)
        {
            ToneMeter.Measure(data => driven.AudioFilterRead(data, 2), Block, 32);
            ToneReading reading = ToneMeter.Measure(data => driven.AudioFilterRead(data, 2), Block, 64);
            crossings = reading.SignChanges;
            return reading.Rms;
        }

        private static readonly double ZeroDb = Math.Sqrt(0.5);

        [Claim("the Inspector's volume and single-voice frequency apply on enable and again when edited")]
        public static void InspectorFieldsApply()
        {
            Device.Use(Block, 48000);
            foreach (int voices in new[] { 1, 4 }) {
                string name = voices + " voices";
                var driven = new Driven(voices, true);
                driven.Edit("volume", 0f);
                driven.Awake();
                driven.Enable();
                try {
                    int crossings;
                    driven.Component.NoteOn(69, 100);
                    double level = SettledLevel(driven, out crossings);
                    Check.That(Math.Abs(level - ZeroDb) < 0.01 * ZeroDb, name + ": level " + level + " at 0 dB on enable");
                    driven.Edit("volume", -6f);
                    level = SettledLevel(driven, out crossings);
                    double minus6 = ZeroDb * Math.Pow(10, -6 / 20.0);
                    Check.That(Math.Abs(level - minus6) < 0.01 * minus6, name + ": level " + level + " after editing -6 dB");
                    int at440 = crossings;
                    driven.Edit("frequency", 880f);
                    SettledLevel(driven, out crossings);
                    if (voices == 1)
                        Check.That(Math.Abs(crossings - 2 * at440) <= 2, name + ": " + crossings + " sign changes at 880 Hz, " +
                                                                      at440 + " at 440 Hz");
                    else
                        Check.Equal(at440, crossings, name + ": the notes' pitch after editing the unused frequency");
                    Check.Equal(-6f, driven.Component.Volume, name + ": Volume");
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("editing another field in the Inspector does not retune a held note of a single voice")]
        public static void UnchangedFieldsAreNotSentAgain()
        {
            Device.Use(Block, 48000);
            Driven driven = Driven.Started(1, true);
            try {
                int before, after;
                driven.Component.NoteOn(81, 100);
                SettledLevel(driven, out before);
                driven.Component.ToneOnly = true;
                driven.Validate();
                SettledLevel(driven, out after);
                Check.Equal(before, after, "sign changes of pitch 81 after an unrelated edit");
            } finally {
                driven.Stop();
            }
        }

        [Claim("the component's named parameters reach the right index for its voice count and refuse absent ones")]
        public static void NamedParametersOnTheComponent()
        {
            Device.Use(Block, 48000);
            // (voices, parameter, accepted)
            var cases = new[] {
                Tuple.Create(1, ZelvoParameter.Volume, true), Tuple.Create(1, ZelvoParameter.Freq, true),
                Tuple.Create(1, ZelvoParameter.Panic, false), Tuple.Create(3, ZelvoParameter.Panic, true),
                Tuple.Create(3, ZelvoParameter.Volume, true),
            };
            foreach (var c in cases) {
                Driven driven = Driven.Started(c.Item1, true);
                try {
                    string name = string.Format("{0} voices, {1}", c.Item1, c.Item2);
                    Check.Equal(c.Item3, driven.Component.HasParameter(c.Item2), name + ": present");
                    Check.Equal(c.Item3, driven.Component.SetParameter(c.Item2, 0f), name + ": accepted");
                } finally {
                    driven.Stop();
                }
            }
            // The README's first call: with one voice, "volume" is index 1, not 2.
            Driven single = Driven.Started(1, true);
            try {
                int crossings;
                single.Component.SetParameter(ZelvoParameter.Volume, 0f);
                single.Component.NoteOn(69, 100);
                double level = SettledLevel(single, out crossings);
                Check.That(Math.Abs(level - ZeroDb) < 0.01 * ZeroDb, "one voice at 0 dB by name: level " + level);
            } finally {
                single.Stop();
            }
        }

        private static T Attribute<T>(MemberInfo member) where T : Attribute
        {
            return (T)member.GetCustomAttributes(typeof(T), false).FirstOrDefault();
        }

        [Claim("the Inspector shows voices from 1, volume and frequency as sliders over their ranges, no runtime state, and no help page it cannot open")]
        public static void SerializedFieldsAsTheInspectorShowsThem()
        {
            Type type = typeof(ZelvoInstrumentBehaviour);
            FieldInfo[] fields = type.GetFields(BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            var serialized = fields.Where(f => Attribute<SerializeField>(f) != null || f.IsPublic).Select(f => f.Name);
            Check.Equal("voices volume frequency queueCapacity toneOnly", string.Join(" ", serialized),
                        "serialized fields");
            foreach (FieldInfo f in fields.Where(f => Attribute<SerializeField>(f) == null))
                Check.That(f.IsNotSerialized, f.Name + " is runtime state but would be kept by the editor's reload");
            var ranges = new[] { Tuple.Create("volume", -96f, 0f), Tuple.Create("frequency", 20f, 24000f) };
            foreach (var r in ranges) {
                RangeAttribute range = Attribute<RangeAttribute>(type.GetField(r.Item1, BindingFlags.Instance | BindingFlags.NonPublic));
                Check.That(range != null, r.Item1 + " is not a slider");
                Check.Same(r.Item2, range.Min, r.Item1 + " minimum");
                Check.Same(r.Item3, range.Max, r.Item1 + " maximum");
            }
            foreach (string counted in new[] { "voices", "queueCapacity" }) {
                MinAttribute min = Attribute<MinAttribute>(type.GetField(counted, BindingFlags.Instance | BindingFlags.NonPublic));
                Check.That(min != null && min.Min == 1f, counted + " does not start at 1");
            }
            Check.Equal("Audio/Zelvo Kavrel Instrument", Attribute<AddComponentMenu>(type).MenuName, "component menu");
            // The Inspector's help button opens the address in a browser: a
            // path inside the package opens nothing.
            HelpURLAttribute help = Attribute<HelpURLAttribute>(type);
            Uri address;
            Check.That(help == null || Uri.TryCreate(help.URL, UriKind.Absolute, out address) &&
                                       (address.Scheme == "https" || address.Scheme == "http"),
                       "help page " + (help == null ? "" : help.URL) + " is not an absolute web address");
        }
    }
}
