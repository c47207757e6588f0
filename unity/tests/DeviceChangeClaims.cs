using System;
using System.Linq;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // What the component does when the engine changes the audio device under
    // it. On some platforms the engine stops the sources and drops their
    // filters then; the stand-in plays the engine's part by hand.
    public static class DeviceChangeClaims
    {
        // A component beside an AudioSource on one game object.
        private sealed class OnSource
        {
            public readonly AudioSource Source;
            public readonly Driven Driven;

            public OnSource(int voices, bool playing)
            {
                var holder = new GameObject("instrument");
                Source = holder.AddComponent<AudioSource>();
                if (playing)
                    Source.Play();
                Driven = Driven.Started(voices, true, holder.AddComponent<ZelvoInstrumentBehaviour>());
            }
        }

        // Four voices beside a playing source, at 256 frames and 48 kHz, the
        // clock at 100 s.
        private static OnSource PlayingAtTime100()
        {
            Device.Use(256, 48000);
            AudioSettings.DspTime = 100;
            return new OnSource(4, true);
        }

        [Claim("after a change of audio device the component starts again a source the engine stopped, and no other")]
        public static void DeviceChangeRestartsTheStoppedSource()
        {
            // (situation, playing before, stopped by the engine, playing after, starts by the component)
            var cases = new[] {
                Tuple.Create("a playing source the engine stopped", true, true, true, 1),
                Tuple.Create("a playing source the engine left alone", true, false, true, 0),
                Tuple.Create("a source the game had stopped", false, false, false, 0),
            };
            foreach (var c in cases) {
                Device.Use(256, 48000);
                var instrument = new OnSource(4, c.Item2);
                try {
                    instrument.Driven.Update();
                    int starts = instrument.Source.Starts;
                    if (c.Item3)
                        instrument.Source.Stop();
                    AudioSettings.Reconfigure(512, 44100);
                    Check.Equal(c.Item4, instrument.Source.isPlaying, c.Item1 + ": playing after the change");
                    Check.Equal(c.Item5, instrument.Source.Starts - starts, c.Item1 + ": starts by the component");
                    Check.That(instrument.Driven.Component.IsOpen, c.Item1 + ": the instrument is closed");
                } finally {
                    instrument.Driven.Stop();
                }
            }
        }

        [Claim("after a change of audio device a clip the engine stopped plays on from where it was, not from its start")]
        public static void DeviceChangeKeepsTheClipPosition()
        {
            // (situation, the clip's position at the last frame, where it must play on from)
            var cases = new[] {
                Tuple.Create("a clip a third of the way in", 16000, 16000),
                Tuple.Create("a clip at its start", 0, 0),
            };
            foreach (var c in cases) {
                Device.Use(256, 48000);
                var instrument = new OnSource(4, false);
                try {
                    instrument.Source.clip = AudioClip.Create("music", 48000, 2, 48000, false);
                    instrument.Source.loop = true;
                    instrument.Source.Play();
                    instrument.Source.timeSamples = c.Item2;
                    instrument.Driven.Update();
                    instrument.Source.Stop();
                    AudioSettings.Reconfigure(512, 44100);
                    Check.That(instrument.Source.isPlaying, c.Item1 + ": not playing after the change");
                    Check.Equal(c.Item3, instrument.Source.timeSamples, c.Item1 + ": the clip's position after the change");
                } finally {
                    instrument.Driven.Stop();
                }
            }
        }

        [Claim("the callback watch leaves a source the engine made virtual alone: no rebuild, no restart")]
        public static void VirtualSourceIsNotRebuilt()
        {
            OnSource instrument = PlayingAtTime100();
            Driven driven = instrument.Driven;
            try {
                object built = Driven.Field("instrument").GetValue(driven.Component);
                int starts = instrument.Source.Starts;
                instrument.Source.Virtual = true;
                FramesWithoutAudio(driven, 2.0);
                Check.That(ReferenceEquals(built, Driven.Field("instrument").GetValue(driven.Component)),
                           "the instrument was rebuilt while its source was virtual");
                Check.Equal(starts, instrument.Source.Starts, "starts of the source while virtual");
                // Audible again, and its filter lost: the watch recovers it.
                instrument.Source.Virtual = false;
                FramesWithoutAudio(driven, 0.5);
                Check.That(!ReferenceEquals(built, Driven.Field("instrument").GetValue(driven.Component)),
                           "a stalled filter of an audible source was not recovered");
            } finally {
                driven.Stop();
            }
        }

        // A tone-only stereo block through the component and through `reference`,
        // which must agree bit for bit.
        private static void SameBlock(Driven driven, ZelvoInstrument reference, string what)
        {
            int frames = reference.BlockSize;
            float[] expected = Enumerable.Repeat(1f, frames * 2).ToArray();
            reference.Process(expected, frames, 2);
            var data = new float[frames * 2];
            driven.AudioFilterRead(data, 2);
            for (int i = 0; i < data.Length; i++)
                Check.Same(expected[i], data[i], what + ": sample " + i);
        }

        // Frames of the main thread at 60 a second, without audio blocks, for `seconds`.
        private static void FramesWithoutAudio(Driven driven, double seconds)
        {
            double end = AudioSettings.DspTime + seconds;
            while (AudioSettings.DspTime < end) {
                AudioSettings.DspTime += 1 / 60.0;
                driven.Update();
            }
        }

        [Claim("an audio callback that stops coming while the source plays is recovered after a few buffers, with its notes")]
        public static void StoppedCallbackIsRecovered()
        {
            OnSource instrument = PlayingAtTime100();
            Driven driven = instrument.Driven;
            try {
                using (var before = new ZelvoInstrument(256, 4))
                using (var after = new ZelvoInstrument(128, 4)) {
                    before.Init(48000);
                    before.KeyOn(69, 100);
                    after.Init(44100);
                    after.KeyOn(69, 100);
                    driven.Component.NoteOn(69);
                    for (int block = 0; block < 20; block++) {
                        SameBlock(driven, before, "block " + block);
                        AudioSettings.DspTime += 256 / 48000.0;
                        driven.Update();
                    }
                    // A device the engine has not announced, and a filter it no
                    // longer calls: a short gap is not yet a stall (8 buffers,
                    // at least 0.25 s, at the old setting).
                    Device.Use(128, 44100);
                    FramesWithoutAudio(driven, 0.2);
                    SameBlock(driven, before, "a block after a gap of 0.2 s");
                    FramesWithoutAudio(driven, 0.3);
                    Check.That(driven.Component.IsOpen, "closed after the recovery");
                    Check.That(instrument.Source.isPlaying, "the source stopped");
                    SameBlock(driven, after, "the first block after the recovery");
                }
            } finally {
                driven.Stop();
            }
            Check.Equal(0, AudioSettings.ListenerCount, "configuration listeners after OnDisable");
        }

        // Steps "TIME:ACTION": r restarts the wait (R for a new device); b a
        // block arrives, then the check; c a check expecting blocks that must
        // find none missing, S one that must find a stall; n a check that
        // expects no blocks.
        private static void Follow(string situation, string steps)
        {
            var watch = new ZelvoCallbackWatch();
            const double patience = 0.25;
            foreach (string step in steps.Split(' ')) {
                double now = double.Parse(step.Substring(0, step.IndexOf(':')),
                                          System.Globalization.CultureInfo.InvariantCulture);
                char action = step[step.Length - 1];
                if (action == 'r' || action == 'R') {
                    watch.Restart(now, action == 'R');
                    continue;
                }
                if (action == 'b')
                    watch.BlockArrived();
                bool stalled = watch.Stalled(now, action != 'n', patience);
                Check.Equal(action == 'S', stalled, situation + ": stalled at " + step);
            }
        }

        [Claim("the callback watch finds a stall after its patience, never while the main thread was away, at most twice a stall")]
        public static void CallbackWatchFindsStalls()
        {
            // (situation, steps)
            var cases = new[] {
                Tuple.Create("blocks keep coming", "0:r 0.1:b 0.2:b 0.3:b 0.4:b 0.5:b"),
                Tuple.Create("no block for the patience", "0:r 0.1:c 0.2:c 0.3:S 0.4:c 0.5:c 0.6:S"),
                Tuple.Create("after two recoveries in a row", "0:r 0.1:c 0.2:c 0.3:S 0.45:c 0.6:S 0.75:c 0.9:c 1.05:c"),
                Tuple.Create("a block after two recoveries", "0:r 0.2:c 0.3:S 0.5:c 0.6:S 0.7:b 0.8:c 0.9:c 1.0:S"),
                Tuple.Create("a new device after two recoveries", "0:r 0.2:c 0.3:S 0.5:c 0.6:S 0.7:R 0.8:c 0.9:c 1.0:S"),
                Tuple.Create("enabled again after two recoveries", "0:r 0.2:c 0.3:S 0.5:c 0.6:S 0.7:r 0.8:c 0.9:c 1.0:c"),
                Tuple.Create("no block expected", "0:r 0.1:n 0.2:n 0.3:n 0.4:n 0.5:c 0.6:c 0.7:S"),
                Tuple.Create("a main thread away for a second", "0:r 0.1:c 1.1:c 1.2:c 1.3:c 1.4:S"),
                Tuple.Create("a clock that went back", "10:r 10.1:c 0.1:c 0.2:c 0.3:c 0.4:S"),
            };
            foreach (var c in cases)
                Follow(c.Item1, c.Item2);
        }
    }
}
