using System;
using System.Linq;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // Tone Only as the engine plays it: the source plays the component's
    // constant 1.0, the engine pans it (a gain on each channel, before the
    // filters), and the instrument multiplies what it is given, so the
    // panning reaches the output.
    public static class ToneOnlyClaims
    {
        private const int Block = 256;
        // Left at -12 dB against right: a pan to the right.
        private static readonly float[] Pan = { 0.25f, 1f };

        // The worst distance from Pan's ratio over `blocks` stereo blocks of
        // `play`, and the fewest frames sounding on the right in a block.
        private static Tuple<double, int> PanRatio(Action<float[]> play, int blocks)
        {
            double worst = 0;
            int fewest = int.MaxValue;
            for (int b = 0; b < blocks; b++) {
                var data = new float[Block * 2];
                play(data);
                int sounding = 0;
                for (int f = 0; f < Block; f++) {
                    if (data[2 * f + 1] == 0f)
                        continue;
                    sounding++;
                    worst = Math.Max(worst, Math.Abs(data[2 * f] / data[2 * f + 1] - Pan[0] / Pan[1]));
                }
                fewest = Math.Min(fewest, sounding);
            }
            return Tuple.Create(worst, fewest);
        }

        [Claim("with Tone Only a gain the engine gives each channel before the filter reaches the output in the same ratio")]
        public static void ToneOnlyKeepsThePanning()
        {
            Device.Use(Block, 48000);
            var holder = new GameObject("panned");
            AudioSource source = holder.AddComponent<AudioSource>();
            source.PanGains = Pan;
            source.Play();
            Driven driven = Driven.Started(4, true, holder.AddComponent<ZelvoInstrumentBehaviour>());
            try {
                driven.Component.NoteOn(69);
                driven.Component.NoteOn(76);
                // Longer than the component's clip, so its loop is heard too.
                Tuple<double, int> heard = PanRatio(data => driven.AudioFilterRead(data, 2), 60);
                Check.That(heard.Item2 > Block / 2, "a block with " + heard.Item2 + " frames sounding on the right");
                Check.That(heard.Item1 < 1e-6, "left against right strays from the pan by " + heard.Item1);
            } finally {
                driven.Stop();
            }
            // The same engine with a filter that puts 1.0 in place of its
            // input (what Tone Only did before) loses the pan: the model
            // tells the two apart.
            var plain = new GameObject("overwritten").AddComponent<AudioSource>();
            plain.clip = AudioClip.Create("one", 64, 1, 48000, false);
            plain.clip.SetData(Enumerable.Repeat(1f, 64).ToArray(), 0);
            plain.loop = true;
            plain.PanGains = Pan;
            plain.Play();
            using (var instrument = new ZelvoInstrument(Block, 4)) {
                instrument.Init(48000);
                instrument.KeyOn(69, 100);
                Tuple<double, int> lost = PanRatio(data => plain.PlayThroughFilter(data, 2, (block, channels) => {
                    for (int i = 0; i < block.Length; i++)
                        block[i] = 1f;
                    instrument.Process(block, Block, channels);
                }), 4);
                Check.That(lost.Item1 > 0.5, "an overwritten input kept the pan: " + lost.Item1);
            }
        }

        [Claim("Tone Only gives the source one looping clip of constant 1.0, made once and destroyed with the component, and gives back the source's own clip when off")]
        public static void ToneOnlyLendsTheSourceAClip()
        {
            Device.Use(Block, 48000);
            var holder = new GameObject("music");
            AudioSource source = holder.AddComponent<AudioSource>();
            AudioClip music = AudioClip.Create("music", 4800, 2, 48000, false);
            source.clip = music;
            source.Play();
            int made = AudioClip.Created;
            Driven driven = Driven.Started(4, true, holder.AddComponent<ZelvoInstrumentBehaviour>());
            try {
                AudioClip tone = source.clip;
                Check.That(tone != music, "the source still plays its own clip");
                Check.That(source.loop, "the tone clip does not loop");
                Check.That(source.isPlaying, "the source stopped");
                Check.Equal(1, tone.channels, "channels of the tone clip");
                var samples = new float[tone.samples];
                tone.GetData(samples, 0);
                Check.That(samples.Length > 0 && samples.All(s => s == 1f), "the tone clip is not a constant 1.0");
                // Enabled again, rebuilt for a new device, and on again after off: still the one clip.
                driven.Disable();
                Check.That(source.clip == music, "disabled: the source did not get its own clip back");
                driven.Enable();
                AudioSettings.Reconfigure(512, 44100);
                driven.Component.ToneOnly = false;
                Check.That(source.clip == music && !source.loop, "Tone Only off: the source did not get its own clip back");
                driven.Component.ToneOnly = true;
                Check.That(source.clip == tone, "Tone Only on again: another clip");
                Check.Equal(1, AudioClip.Created - made, "tone clips made");
                driven.Stop();
                Check.That(tone.Destroyed && source.clip == music, "destroyed: the tone clip is left behind");
            } finally {
                driven.Stop();
            }
        }
    }
}
