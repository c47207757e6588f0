using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // The package's samples as a user meets them: each added to an empty
    // GameObject, as the engine adds a component (first every component its
    // [RequireComponent] names that the object lacks, then the component; Awake
    // and OnEnable as each is added, then Start), and heard through a source
    // without a clip, whose filters receive silence. Each frame the package's
    // components get their Update, then one audio block plays. Coroutines
    // never resume here, as with Time.timeScale at 0 a WaitForSeconds never ends.
    public static class SampleClaims
    {
        private const int Block = 256;
        private const int Rate = 48000;
        private const double Start = 12.5;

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

        private static string SamplesFolder
        {
            get { return Path.Combine(TestProgram.PackageFolder, "Samples~"); }
        }

        // One sample on its GameObject, with the components it brought.
        private sealed class Imported
        {
            public readonly string Name;
            public readonly AudioSource Source;
            public readonly Driven Instrument;
            public readonly ZelvoMidiPlayer Player;
            public readonly Component Sample;
            private int blocks;

            public Imported(Type type)
            {
                Name = type.Name;
                Type[] required = type.GetCustomAttributes(typeof(RequireComponent), true)
                                      .Select(a => ((RequireComponent)a).m_Type0).ToArray();
                Check.That(required.Contains(typeof(AudioSource)), Name + " does not bring an AudioSource");
                Check.That(required.Contains(typeof(ZelvoInstrumentBehaviour)), Name + " does not bring the instrument");
                Device.Use(Block, Rate);
                AudioSettings.DspTime = Start;
                var holder = new GameObject(Name);
                Source = holder.AddComponent<AudioSource>();
                Instrument = new Driven(4, false, holder.AddComponent<ZelvoInstrumentBehaviour>());
                Instrument.Awake();
                Instrument.Enable();
                if (required.Contains(typeof(ZelvoMidiPlayer)))
                    Player = holder.AddComponent<ZelvoMidiPlayer>();
                Sample = holder.AddComponent(type);
                Send(Sample, "Awake");
                Send(Sample, "Start");
            }

            public double Seconds
            {
                get { return (double)blocks * Block / Rate; }
            }

            // One frame and its audio block; the block's output.
            public float[] Play()
            {
                AudioSettings.DspTime = Start + Seconds;
                if (Player != null)
                    Send(Player, "Update");
                Instrument.Update();
                var data = new float[Block * 2];
                Instrument.AudioFilterRead(data, 2);
                blocks++;
                return data;
            }

            // The notes the instrument holds, lowest first; "-" for none.
            public string Held()
            {
                var memory = (ZelvoInstrumentMemory)Driven.Field("memory").GetValue(Instrument.Component);
                var pitches = Enumerable.Range(0, memory.HeldNotes).Select(memory.HeldPitch).OrderBy(p => p).ToArray();
                return pitches.Length == 0 ? "-" : string.Join(",", pitches);
            }

            public void Stop()
            {
                if (Player != null)
                    Send(Player, "OnDisable");
                Instrument.Stop();
            }
        }

        // (sample, the message that plays its first note)
        private static readonly Tuple<Type, string>[] Samples = {
            Tuple.Create(typeof(Zelvo.Kavrel.Samples.KeyboardPhrase), "PlayPhrase"),
            Tuple.Create(typeof(Zelvo.Kavrel.Samples.ScriptedParameters), "Start"),
            Tuple.Create(typeof(Zelvo.Kavrel.Samples.MidiTune), "Start"),
        };

        [Claim("every sample the manifest offers is one these claims play, in a folder named after its script")]
        public static void EveryOfferedSampleIsPlayedHere()
        {
            string offered = string.Join(" ", PackageManifest.SampleFolders().OrderBy(n => n, StringComparer.Ordinal));
            // The mixer sample plays into an Audio Mixer effect, not a component: its own claim plays it.
            string[] names = Samples.Select(s => s.Item1.Name)
                                    .Concat(new[] { typeof(Zelvo.Kavrel.Samples.MixerPhrase).Name }).ToArray();
            string played = string.Join(" ", names.OrderBy(n => n, StringComparer.Ordinal));
            Check.Equal(played, offered, "samples offered by the manifest");
            foreach (string name in names)
                Check.That(File.Exists(Path.Combine(SamplesFolder, name, name + ".cs")), name + " is not in its own folder");
        }

        [Claim("each sample added to an empty GameObject plays its source, and its first note sounds within 0.2 s, not late")]
        public static void SamplesSoundAsImported()
        {
            Resources.Folders.Add(Path.Combine(SamplesFolder, "MidiTune", "Resources"));
            try {
                foreach (var c in Samples) {
                    var sample = new Imported(c.Item1);
                    try {
                        Check.That(sample.Source.isPlaying, sample.Name + ": the source is not playing");
                        if (c.Item2 != "Start")
                            Send(sample.Sample, c.Item2);
                        float peak = 0;
                        while (sample.Seconds < 0.2 && peak <= 0.01f)
                            peak = ToneMeter.Peak(sample.Play());
                        Check.That(peak > 0.01f, sample.Name + ": silent for 0.2 s, peak " + peak);
                        Check.Equal(0L, sample.Instrument.Component.LateEvents, sample.Name + ": late calls");
                    } finally {
                        sample.Stop();
                    }
                }
            } finally {
                Resources.Folders.Clear();
            }
        }

        [Claim("the samples' notes come at their times on the audio clock with no coroutine resumed, as at Time.timeScale 0")]
        public static void SamplesKeepTimeOnTheAudioClock()
        {
            // (sample, the message that starts it, the notes held one after
            // the other, when the last change comes after that message)
            var cases = new[] {
                // Tempo 120: beats 1 1 1 2 1 3 after a lead of 0.1 s.
                Tuple.Create(typeof(Zelvo.Kavrel.Samples.KeyboardPhrase), "PlayPhrase", "- 60 64 67 72 67 72 -", 4.6),
                // Four rounds of the chord, 0.25 s a note, then Panic.
                Tuple.Create(typeof(Zelvo.Kavrel.Samples.ScriptedParameters), "Start",
                             "- " + string.Join(" ", Enumerable.Repeat("57 60 64 69", 4)) + " -", 4.1),
            };
            foreach (var c in cases) {
                var sample = new Imported(c.Item1);
                try {
                    if (c.Item2 != "Start")
                        Send(sample.Sample, c.Item2);
                    var held = new List<string>();
                    double lastChange = 0;
                    while (sample.Seconds < c.Item4 + 1.0) {
                        double blockStart = sample.Seconds;
                        sample.Play();
                        string now = sample.Held();
                        if (held.Count > 0 && held[held.Count - 1] == now)
                            continue;
                        held.Add(now);
                        lastChange = blockStart;
                    }
                    Check.Equal(c.Item3, string.Join(" ", held), sample.Name + ": the notes held one after the other");
                    double blockSeconds = (double)Block / Rate;
                    Check.That(lastChange <= c.Item4 && c.Item4 < lastChange + blockSeconds,
                               string.Format("{0}: the last change at {1:F4} s, in the block from {2:F4} s", sample.Name,
                                             c.Item4, lastChange));
                } finally {
                    sample.Stop();
                }
            }
        }

        [Claim("the MIDI sample's tune is the MIDI file abc2midi makes of its ABC text, and the sample plays it looping")]
        public static void MidiSampleShipsItsOwnTune()
        {
            string folder = Path.Combine(SamplesFolder, "MidiTune");
            byte[] shipped = File.ReadAllBytes(Path.Combine(folder, "Resources", "ZelvoKavrelMidiTune.bytes"));
            Check.That(TestProgram.Abc2Midi != null && File.Exists(TestProgram.Abc2Midi),
                       "abc2midi was not found when the tests were configured: install abcmidi");
            byte[] made = ScratchFolder.Use("zelvo-sample-tune-", scratch => {
                string midi = Path.Combine(scratch, "tune.mid");
                ChildProcess run = ChildProcess.Run(TestProgram.Abc2Midi, Path.Combine(folder, "MidiTune.abc"), "-o", midi);
                Check.Equal(0, run.ExitCode, "abc2midi: " + run.Output + run.Errors);
                return File.ReadAllBytes(midi);
            });
            Check.SameBytes(made, shipped, "the shipped tune against abc2midi's");
            ZelvoMidiFile file = ZelvoMidiFile.Read(shipped);
            // Four bars of 4/4 at 100 beats a minute: 14 melody notes over 8 bass notes.
            Check.Equal(22, file.Events.Count(e => e.Call.Kind == ZelvoEventKind.NoteOn), "notes of the tune");
            // abc2midi ends its tracks a few ticks after the last note.
            Check.That(file.LengthSeconds >= 9.6 && file.LengthSeconds < 9.7, "length of the tune: " + file.LengthSeconds + " s");
            // Imported, it plays the tune on past its end: it loops.
            Resources.Folders.Add(Path.Combine(folder, "Resources"));
            var sample = new Imported(typeof(Zelvo.Kavrel.Samples.MidiTune));
            try {
                Check.That(sample.Player.File != null && sample.Player.File.LengthSeconds == file.LengthSeconds,
                           "the sample did not load its tune");
                while (sample.Seconds < file.LengthSeconds + 1.0)
                    sample.Play();
                Check.That(sample.Player.IsPlaying, "the tune stopped at its end");
            } finally {
                sample.Stop();
                Resources.Folders.Clear();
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
