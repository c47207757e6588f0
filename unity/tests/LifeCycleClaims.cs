using System;
using System.IO;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    public static class LifeCycleClaims
    {
        [Claim("the binding loads the plug-in built in this run")]
        public static void LoadsTheFreshLibrary()
        {
            using (var instrument = new ZelvoInstrument(64, 1))
                Check.Equal(6, instrument.InputChannels, "inputs");
            string mapped = File.ReadAllLines("/proc/self/maps")
                                .Select(line => line.Split(new[] { ' ' }, StringSplitOptions.RemoveEmptyEntries))
                                .Where(field => field.Length >= 6 && field[5].EndsWith("/libZelvoPlugin_kavrel.so"))
                                .Select(field => field[5])
                                .FirstOrDefault();
            Check.That(mapped != null, "libZelvoPlugin_kavrel.so is not mapped into the process");
            Check.Equal(Path.GetFullPath(TestProgram.Library), mapped, "mapped library");
        }

        [Claim("the sample rate reads 0 before Init and then the rate of the latest Init")]
        public static void SampleRateFollowsInit()
        {
            using (var instrument = new ZelvoInstrument(256, 4)) {
                Check.Equal(0, instrument.SampleRate, "before Init");
                instrument.Init(48000);
                Check.Equal(48000, instrument.SampleRate, "after Init(48000)");
                instrument.Init(44100);
                Check.Equal(44100, instrument.SampleRate, "after Init(44100)");
            }
        }

        [Claim("an instrument has six inputs and six outputs whatever its voice count, and keeps its block size")]
        public static void ChannelCountsAndShape()
        {
            foreach (int voices in new[] { 0, 1, 2, 4, 8 }) {
                using (var instrument = new ZelvoInstrument(128, voices)) {
                    string name = voices + " voices";
                    Check.Equal(6, instrument.InputChannels, name + ": inputs");
                    Check.Equal(6, instrument.OutputChannels, name + ": outputs");
                    Check.Equal(128, instrument.BlockSize, name + ": block size");
                    Check.Equal(voices, instrument.Voices, name + ": voices");
                }
            }
        }

        [Claim("disposing twice is harmless and every member of a disposed instrument throws ObjectDisposedException")]
        public static void UseAfterDispose()
        {
            var instrument = new ZelvoInstrument(64, 4);
            instrument.Init(48000);
            Check.That(!instrument.IsDisposed, "disposed before Dispose");
            instrument.Dispose();
            instrument.Dispose();
            Check.That(instrument.IsDisposed, "not disposed after Dispose");

            var buffer = new float[64 * 2];
            var calls = new Tuple<string, Action>[] {
                Tuple.Create<string, Action>("Init", () => instrument.Init(48000)),
                Tuple.Create<string, Action>("SampleRate", () => { int unused = instrument.SampleRate; }),
                Tuple.Create<string, Action>("InputChannels", () => { int unused = instrument.InputChannels; }),
                Tuple.Create<string, Action>("OutputChannels", () => { int unused = instrument.OutputChannels; }),
                Tuple.Create<string, Action>("Process in place", () => instrument.Process(buffer, 64, 2)),
                Tuple.Create<string, Action>("Process at a frame", () => instrument.Process(buffer, 1, 8, 2)),
                Tuple.Create<string, Action>("Process in/out", () => instrument.Process(buffer, buffer, 64, 2)),
                Tuple.Create<string, Action>("SetParameter", () => instrument.SetParameter(1, 440f)),
                Tuple.Create<string, Action>("GetParameter", () => instrument.GetParameter(1)),
                Tuple.Create<string, Action>("GetParameterMin", () => instrument.GetParameterMin(1)),
                Tuple.Create<string, Action>("GetParameterMax", () => instrument.GetParameterMax(1)),
                Tuple.Create<string, Action>("KeyOn", () => instrument.KeyOn(60, 100)),
                Tuple.Create<string, Action>("KeyOff", () => instrument.KeyOff(60)),
                Tuple.Create<string, Action>("ControlChange", () => instrument.ControlChange(123, 0)),
                Tuple.Create<string, Action>("AllNotesOff", () => instrument.AllNotesOff(true)),
                Tuple.Create<string, Action>("Frame", () => { long unused = instrument.Frame; }),
                Tuple.Create<string, Action>("LateEvents", () => { long unused = instrument.LateEvents; }),
                Tuple.Create<string, Action>("RefusedEvents", () => { long unused = instrument.RefusedEvents; }),
                Tuple.Create<string, Action>("NoteOnAt", () => instrument.NoteOnAt(0, 60, 100)),
                Tuple.Create<string, Action>("NoteOffAt", () => instrument.NoteOffAt(0, 60)),
                Tuple.Create<string, Action>("ControlChangeAt", () => instrument.ControlChangeAt(0, 123, 0)),
                Tuple.Create<string, Action>("AllNotesOffAt", () => instrument.AllNotesOffAt(0, true)),
                Tuple.Create<string, Action>("SetParameterAt", () => instrument.SetParameterAt(0, 1, 440f)),
                Tuple.Create<string, Action>("SetParameterAt by name",
                                             () => instrument.SetParameterAt(0, ZelvoParameter.Volume, -6f)),
            };
            foreach (var call in calls)
                Check.Throws<ObjectDisposedException>(call.Item2, call.Item1 + " after Dispose");
        }
    }
}
