using System;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace Zelvo.Kavrel.Checks
{
    // MIDI files of other writers played through the plain instrument's frame
    // clock, as ZelvoMidiPlayer lays them out, against the render host's
    // --midi render.
    public static class MidiRenderClaims
    {
        private const int Rate = 48000;
        private const int Channels = 2;
        private const float Volume = -12f;

        // How a file is played: the DSP buffers' size, and how far into the
        // first buffer the file starts.
        private struct Playing
        {
            public int BlockSize;
            public int GridPhase;
            public int Voices;
            public double Seconds;

            public override string ToString()
            {
                return string.Format("{0} voices, blocks of {1} from frame {2} of the first", Voices, BlockSize,
                                     GridPhase);
            }
        }

        // The render host's float WAV samples, interleaved.
        private static float[] Rendered(byte[] midi, Playing how, int volumeIndex)
        {
            Check.That(TestProgram.Render != null && File.Exists(TestProgram.Render),
                       "the render host was not passed with --render");
            return ScratchFolder.Use("zelvo-midi-render-", folder => {
                string input = Path.Combine(folder, "tune.mid");
                string output = Path.Combine(folder, "tune.wav");
                File.WriteAllBytes(input, midi);
                ChildProcess render = ChildProcess.Run(
                    TestProgram.Render, "--plugin", TestProgram.Library, "--midi", input, "--out", output,
                    "--block", how.BlockSize.ToString(), "--grid-phase", how.GridPhase.ToString(),
                    "--rate", Rate.ToString(), "--voices", how.Voices.ToString(),
                    "--channels", Channels.ToString(), "--seconds", how.Seconds.ToString("R"),
                    "--set", volumeIndex + "=" + Volume.ToString("R"));
                Check.Equal(0, render.ExitCode, "render failed: " + render.Errors);
                return WavSamples(File.ReadAllBytes(output));
            });
        }

        private static float[] WavSamples(byte[] wav)
        {
            Check.Equal("RIFF", Encoding.ASCII.GetString(wav, 0, 4), "WAV header");
            for (int at = 12; at + 8 <= wav.Length;) {
                string type = Encoding.ASCII.GetString(wav, at, 4);
                int length = BitConverter.ToInt32(wav, at + 4);
                if (type == "data") {
                    var samples = new float[length / 4];
                    Buffer.BlockCopy(wav, at + 8, samples, 0, samples.Length * 4);
                    return samples;
                }
                at += 8 + length + (length & 1);
            }
            throw new CheckFailed("the render wrote no data chunk");
        }

        // What a host of its own makes of the file: blocks of blockSize on a
        // constant 1.0 from the instrument's first frame, each preceded by
        // scheduling the events that fall in it, the file started GridPhase
        // frames in. The samples from the file's start on.
        private static float[] Played(byte[] midi, Playing how, out int volumeIndex)
        {
            var schedule = new ZelvoMidiSchedule(ZelvoMidiFile.Read(midi), Rate);
            long total = ZelvoMidiSchedule.FrameOf(how.Seconds, Rate);
            long end = how.GridPhase + total;
            var samples = new float[end * Channels];
            var block = new float[how.BlockSize * Channels];
            using (var instrument = new ZelvoInstrument(how.BlockSize, how.Voices)) {
                instrument.Init(Rate);
                volumeIndex = instrument.VolumeParameter;
                instrument.SetParameter(volumeIndex, Volume);
                schedule.Start(how.GridPhase);
                while (instrument.Frame < end) {
                    int frames = (int)Math.Min(how.BlockSize, end - instrument.Frame);
                    long first = instrument.Frame;
                    schedule.ScheduleInto(instrument, first + frames);
                    for (int i = 0; i < frames * Channels; i++)
                        block[i] = 1f;
                    instrument.Process(block, frames, Channels);
                    Array.Copy(block, 0, samples, first * Channels, frames * Channels);
                }
                Check.Equal(0L, instrument.LateEvents, "late events");
                Check.Equal(0L, instrument.RefusedEvents, "refused events");
                Check.That(!schedule.IsPlaying, "every event of the file was scheduled");
            }
            var fromStart = new float[total * Channels];
            Array.Copy(samples, how.GridPhase * Channels, fromStart, 0, fromStart.Length);
            return fromStart;
        }

        // Both hosts' samples equal, and the file sounds: most samples of a
        // ring-modulated sine are not 0.
        private static void PlaysAsRendered(byte[] midi, Playing how, string name)
        {
            string what = name + ", " + how;
            int volumeIndex;
            float[] played = Played(midi, how, out volumeIndex);
            float[] rendered = Rendered(midi, how, volumeIndex);
            Check.Equal(rendered.Length, played.Length, what + ": samples");
            int silent = 0;
            for (int i = 0; i < played.Length; i++) {
                Check.Same(rendered[i], played[i], string.Format("{0}: sample {1} (frame {2})", what, i,
                                                                  i / Channels));
                if (played[i] == 0f)
                    silent++;
            }
            Check.That(silent < played.Length / 2, what + ": " + silent + " of the samples are 0");
        }

        [Claim("abc2midi's files played on the instrument's frame clock equal render --midi bit for bit at any block size")]
        public static void AbcTunesPlayAsTheRenderHostRendersThem()
        {
            foreach (AbcTune tune in AbcTune.All) {
                foreach (int blockSize in new[] { 1024, 512, 100 }) {
                    var how = new Playing { BlockSize = blockSize, Voices = 4, Seconds = 9.5 };
                    PlaysAsRendered(tune.Midi(), how, tune.Name);
                }
            }
        }

        // Where a DSP buffer ends decides when a released voice is freed (at
        // the end of the first block it is silent in), and so what a later
        // note steals: render must keep the callbacks' buffer grid.
        [Claim("python3-mido's zero-length notes on 16 channels play as render --midi renders them, on the buffer grid and started mid-buffer")]
        public static void ZeroLengthNotesPlayAsTheRenderHostRendersThem()
        {
            foreach (int gridPhase in new[] { 0, 333 }) {
                var how = new Playing { BlockSize = 1024, GridPhase = gridPhase, Voices = 8,
                                        Seconds = MidoSong.Seconds + 1.0 };
                PlaysAsRendered(MidoSong.Midi(), how, "zero-length notes");
            }
        }
    }
}
