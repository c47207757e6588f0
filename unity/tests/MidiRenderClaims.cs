using System;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace Zelvo.Kavrel.Checks
{
    // abc2midi's files played through the plain instrument's frame clock, as
    // ZelvoMidiPlayer lays them out, against the render host's --midi render.
    public static class MidiRenderClaims
    {
        private const int Rate = 48000;
        private const int Voices = 4;
        private const int Channels = 2;
        private const float Volume = -12f;
        private const double Seconds = 9.5;

        // The render host's float WAV samples, interleaved.
        private static float[] Rendered(byte[] midi, int blockSize, int volumeIndex)
        {
            Check.That(TestProgram.Render != null && File.Exists(TestProgram.Render),
                       "the render host was not passed with --render");
            return ScratchFolder.Use("zelvo-midi-render-", folder => {
                string input = Path.Combine(folder, "tune.mid");
                string output = Path.Combine(folder, "tune.wav");
                File.WriteAllBytes(input, midi);
                ChildProcess render = ChildProcess.Run(
                    TestProgram.Render, "--plugin", TestProgram.Library, "--midi", input, "--out", output,
                    "--block", blockSize.ToString(), "--rate", Rate.ToString(), "--voices", Voices.ToString(),
                    "--channels", Channels.ToString(), "--seconds", Seconds.ToString("R"),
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
        // constant 1.0, each preceded by scheduling the events that fall in it.
        private static float[] Played(byte[] midi, int blockSize, out int volumeIndex)
        {
            var schedule = new ZelvoMidiSchedule(ZelvoMidiFile.Read(midi), Rate);
            long total = ZelvoMidiSchedule.FrameOf(Seconds, Rate);
            var samples = new float[total * Channels];
            var block = new float[blockSize * Channels];
            using (var instrument = new ZelvoInstrument(blockSize, Voices)) {
                instrument.Init(Rate);
                volumeIndex = instrument.VolumeParameter;
                instrument.SetParameter(volumeIndex, Volume);
                schedule.Start(0);
                while (instrument.Frame < total) {
                    int frames = (int)Math.Min(blockSize, total - instrument.Frame);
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
            return samples;
        }

        [Claim("abc2midi's files played on the instrument's frame clock equal render --midi bit for bit at any block size")]
        public static void AbcTunesPlayAsTheRenderHostRendersThem()
        {
            foreach (AbcTune tune in AbcTune.All) {
                byte[] midi = tune.Midi();
                foreach (int blockSize in new[] { 1024, 512, 100 }) {
                    string what = string.Format("{0}, blocks of {1}", tune.Name, blockSize);
                    int volumeIndex;
                    float[] played = Played(midi, blockSize, out volumeIndex);
                    float[] rendered = Rendered(midi, blockSize, volumeIndex);
                    Check.Equal(rendered.Length, played.Length, what + ": samples");
                    int silent = 0;
                    for (int i = 0; i < played.Length; i++) {
                        Check.Same(rendered[i], played[i], string.Format("{0}: sample {1} (frame {2})", what, i,
                                                                          i / Channels));
                        if (played[i] == 0f)
                            silent++;
                    }
                    // The tune sounds: most samples of a ring-modulated sine are not 0.
                    Check.That(silent < played.Length / 2, what + ": " + silent + " of the samples are 0");
                }
            }
        }
    }
}
