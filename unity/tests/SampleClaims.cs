using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // The package's samples as a user meets them: each added to an empty
    // GameObject, as the engine adds a component (first every component its
    // [RequireComponent] names that the object lacks, then the component; Awake
    // as each is added, then Start), and heard through a source without a
    // clip, whose filters receive silence.
    public static class SampleClaims
    {
        private static object Send(Component target, string message)
        {
            MethodInfo method = target.GetType().GetMethod(message, BindingFlags.Instance | BindingFlags.NonPublic |
                                                                    BindingFlags.Public);
            object result = method == null ? null : method.Invoke(target, null);
            var routine = result as IEnumerator;
            if (routine != null)
                routine.MoveNext();  // a coroutine runs to its first yield at once
            return result;
        }

        [Claim("each sample added to an empty GameObject plays its source and its first note sounds")]
        public static void SamplesSoundAsImported()
        {
            Device.Use(256, 48000);
            // (sample, the message that plays its first note)
            var cases = new[] {
                Tuple.Create(typeof(Zelvo.Kavrel.Samples.KeyboardPhrase), "PlayPhrase"),
                Tuple.Create(typeof(Zelvo.Kavrel.Samples.ScriptedParameters), "Start"),
            };
            foreach (var c in cases) {
                string name = c.Item1.Name;
                Type[] required = c.Item1.GetCustomAttributes(typeof(RequireComponent), true)
                                   .Select(a => ((RequireComponent)a).m_Type0).ToArray();
                Check.That(required.Contains(typeof(AudioSource)), name + " does not bring an AudioSource");
                Check.That(required.Contains(typeof(ZelvoInstrumentBehaviour)), name + " does not bring the instrument");
                var holder = new GameObject(name);
                var source = holder.AddComponent<AudioSource>();
                var driven = new Driven(4, false, holder.AddComponent<ZelvoInstrumentBehaviour>());
                driven.Awake();
                driven.Enable();
                try {
                    Component sample = holder.AddComponent(c.Item1);
                    Send(sample, "Awake");
                    Send(sample, "Start");
                    Check.That(source.isPlaying, name + ": the source is not playing");
                    if (c.Item2 != "Start")
                        Send(sample, c.Item2);
                    var data = new float[256 * 2];
                    driven.AudioFilterRead(data, 2);
                    Check.That(ToneMeter.Peak(data) > 0.01f, name + ": the first note is silent, peak " + ToneMeter.Peak(data));
                } finally {
                    driven.Stop();
                }
            }
        }

        [Claim("the mixer sample's first note sounds in the effect of Instance 1 on the frame of its dspTime")]
        public static void MixerSampleLandsOnItsFrame()
        {
            const int rate = 48000, block = 256;
            const ulong start = 48000UL * 600 + 17;
            // The sample's default lead, 0.2 s, in frames.
            const int first = 9600, frames = first + 4 * block;
            Device.Use(block, rate);
            double clock = AudioSettings.DspTime;
            AudioSettings.DspTime = (double)start / rate;
            float[] input = Score.Pattern(block * 2, 7);
            List<float> mixed;
            try {
                // The effect as added to a group: its Instance left at 1.
                using (var effect = new MixerEffect(rate, block, start)) {
                    Component sample = new GameObject("MixerPhrase")
                                           .AddComponent(typeof(Zelvo.Kavrel.Samples.MixerPhrase));
                    Send(sample, "Awake");
                    Send(sample, "Start");
                    mixed = MixerClaims.EffectBlocks(effect, frames / block, b => input, b => { });
                }
            } finally {
                AudioSettings.DspTime = clock;
            }
            List<float> cut = MixerClaims.PlainBlocks(block, frames / block, b => input, (reference, b) => {
                if (b == 0)
                    reference.ScheduleAt(first, ZelvoEvent.NoteOn(60, 100));
            });
            Check.That(cut.Skip(first * 2).Any(v => v != 0), "the reference's note is silent");
            MixerClaims.SameSamples(cut, mixed, "the sample's phrase in the mixer effect");
        }
    }
}
