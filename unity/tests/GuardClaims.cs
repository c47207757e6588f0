using System;
using System.Linq;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // The component's defaults and guards: what a caller expects without
    // reading the manual, and what a typo in the Inspector must not do.
    public static class GuardClaims
    {
        private static float[] ToneBlock(Driven driven, int frames)
        {
            var data = new float[frames * 2];
            driven.AudioFilterRead(data, 2);
            return data;
        }

        [Claim("AllNotesOff without an argument silences every voice at the next block; a soft one lets them sound")]
        public static void AllNotesOffDefaultsToSilence()
        {
            Device.Use(256, 48000);
            // (situation, the call, silent afterwards)
            var cases = new[] {
                Tuple.Create("AllNotesOff()", (Func<ZelvoInstrumentBehaviour, bool>)(c => c.AllNotesOff()), true),
                Tuple.Create("AllNotesOff(false)", (Func<ZelvoInstrumentBehaviour, bool>)(c => c.AllNotesOff(false)), false),
            };
            foreach (var c in cases) {
                Driven driven = Driven.Started(4, true);
                try {
                    driven.Component.NoteOn(60);
                    driven.Component.NoteOn(67);
                    Check.That(ToneMeter.Peak(ToneBlock(driven, 256)) > 0, c.Item1 + ": the notes are silent");
                    Check.That(c.Item2(driven.Component), c.Item1 + ": refused");
                    ToneBlock(driven, 256);
                    float peak = ToneMeter.Peak(ToneBlock(driven, 256));
                    Check.Equal(c.Item3, peak == 0f, c.Item1 + ": silent (peak " + peak + ")");
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("calls made before Awake are kept and played once enabled, whatever queue capacity Awake then gives")]
        public static void CallsBeforeAwakeAreKept()
        {
            Device.Use(256, 48000);
            int[] pitches = { 60, 62, 64, 65, 67, 69 };
            // A capacity below, at and above the one the component starts with.
            foreach (int capacity in new[] { 4, 1024, 4096 }) {
                string name = "queue capacity " + capacity;
                var driven = new Driven(8, true);
                Driven.Field("queueCapacity").SetValue(driven.Component, capacity);
                foreach (int pitch in pitches)
                    Check.That(driven.Component.NoteOn(pitch), name + ": note " + pitch + " refused before Awake");
                driven.Awake();
                driven.Enable();
                try {
                    using (var reference = new ZelvoInstrument(256, 8)) {
                        reference.Init(48000);
                        foreach (int pitch in pitches)
                            reference.KeyOn(pitch, 100);
                        float[] expected = Enumerable.Repeat(1f, 256 * 2).ToArray();
                        reference.Process(expected, 256, 2);
                        float[] data = ToneBlock(driven, 256);
                        for (int i = 0; i < data.Length; i++)
                            Check.Same(expected[i], data[i], name + ": sample " + i + " of the six notes");
                    }
                    Check.Equal(0L, driven.Component.DroppedEvents, name + ": dropped calls");
                } finally {
                    driven.Stop();
                }
            }
        }

        private static int QueueCapacity(Driven driven)
        {
            return ((ZelvoEventQueue)Driven.Field("events").GetValue(driven.Component)).Capacity;
        }

        [Claim("voices and queue capacity stay within their bounds, from scripts and from the Inspector")]
        public static void CountsAreBounded()
        {
            // (situation, set it, voices then, queue capacity after Awake)
            var cases = new[] {
                Tuple.Create("Voices = 100000", (Action<Driven>)(d => d.Component.Voices = 100000), 128, 1024),
                Tuple.Create("Voices = -3", (Action<Driven>)(d => d.Component.Voices = -3), 1, 1024),
                Tuple.Create("voices 100000 in the Inspector", (Action<Driven>)(d => d.Edit("voices", 100000)), 128, 1024),
                Tuple.Create("queue capacity 2^30 in the Inspector",
                             (Action<Driven>)(d => d.Edit("queueCapacity", 1 << 30)), 4, 65536),
                Tuple.Create("queue capacity 0 in the Inspector", (Action<Driven>)(d => d.Edit("queueCapacity", 0)), 4, 2),
            };
            Device.Use(256, 48000);
            foreach (var c in cases) {
                var driven = new Driven(4, true);
                c.Item2(driven);
                Check.Equal(c.Item3, driven.Component.Voices, c.Item1 + ": voices");
                driven.Awake();
                Check.Equal(c.Item4, QueueCapacity(driven), c.Item1 + ": queue capacity");
                driven.Enable();
                try {
                    Check.That(driven.Component.IsOpen, c.Item1 + ": not open");
                } finally {
                    driven.Stop();
                }
            }
        }

        private static int WarningsDuring(Action action)
        {
            int before;
            lock (Debug.Warnings)
                before = Debug.Warnings.Count;
            action();
            lock (Debug.Warnings)
                return Debug.Warnings.Count - before;
        }

        [Claim("editing Frequency with more than one voice warns that it does nothing, and only then")]
        public static void FrequencyWithManyVoicesWarns()
        {
            Device.Use(256, 48000);
            // (voices, field, value, warnings)
            var cases = new[] {
                Tuple.Create(1, "frequency", (object)880f, 0),
                Tuple.Create(4, "frequency", (object)880f, 1),
                Tuple.Create(4, "volume", (object)-12f, 0),
            };
            foreach (var c in cases) {
                string name = string.Format("{0} voices, {1}", c.Item1, c.Item2);
                Driven driven = Driven.Started(c.Item1, true);
                try {
                    driven.Validate();  // the Inspector shows the fields as they are
                    Check.Equal(c.Item4, WarningsDuring(() => driven.Edit(c.Item2, c.Item3)), name + ": warnings");
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("on the AudioListener Tone Only is refused with one warning, and the mix goes through the instrument")]
        public static void ToneOnlyOnTheListenerIsRefused()
        {
            Device.Use(256, 48000);
            var holder = new GameObject("listener");
            holder.AddComponent<AudioListener>();
            var driven = new Driven(4, true, holder.AddComponent<ZelvoInstrumentBehaviour>());
            int warnings = WarningsDuring(() => {
                driven.Awake();
                driven.Enable();
                driven.Component.ToneOnly = true;
                driven.Validate();
            });
            try {
                Check.Equal(1, warnings, "warnings");
                using (var reference = new ZelvoInstrument(256, 4)) {
                    reference.Init(48000);
                    reference.KeyOn(69, 100);
                    driven.Component.NoteOn(69);
                    float[] mix = Score.Pattern(256 * 2, 11);
                    float[] expected = (float[])mix.Clone();
                    reference.Process(expected, 256, 2);
                    driven.AudioFilterRead(mix, 2);
                    for (int i = 0; i < mix.Length; i++)
                        Check.Same(expected[i], mix[i], "sample " + i + " of the mix");
                }
            } finally {
                driven.Stop();
            }
        }
    }
}
