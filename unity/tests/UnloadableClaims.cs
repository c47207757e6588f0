using System;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Threading;
using UnityEngine;

namespace Zelvo.Kavrel.Checks
{
    // A platform without the plug-in: the component must say so once, turn
    // itself off and let the audio through, never throwing from the engine's
    // messages. Played in a second process whose environment cannot find the
    // library, so the binding's import stays exactly as shipped.
    public static class UnloadableClaims
    {
        public const string ProbeOption = "--without-library";
        public const string StaleProbeOption = "--stale-library-on";

        // In the child: starts two components, uses them as a game would, and
        // reports what happened, one fact per line.
        public static int Probe()
        {
            Device.Use(256, 48000);
            Driven first = Driven.Started(4, true);
            Driven second = Driven.Started(1, false);
            float[] data = Score.Pattern(256 * 2, 3);
            float[] before = (float[])data.Clone();
            for (int i = 0; i < 100; i++)
                first.AudioFilterRead(data, 2);
            first.Enable();
            AudioSettings.Reconfigure(512, 44100);
            Console.WriteLine("enabled " + first.Component.enabled + " " + second.Component.enabled);
            Console.WriteLine("open " + first.Component.IsOpen + " " + second.Component.IsOpen);
            Console.WriteLine("calls " + first.Component.NoteOn(60) + " " + first.Component.NoteOff(60) + " " +
                              first.Component.SetParameter(2, -6f) + " " + second.Component.AllNotesOff(true));
            Console.WriteLine("audio untouched " + data.SequenceEqual(before));
            first.Stop();
            second.Stop();
            Console.WriteLine("errors " + Debug.Errors.Count);
            foreach (string error in Debug.Errors)
                Console.WriteLine("error " + error);
            // The engine's start of the next play session, without a domain reload.
            typeof(ZelvoInstrumentBehaviour).GetMethod("ResetLoadFailure", BindingFlags.Static | BindingFlags.NonPublic)
                                            .Invoke(null, null);
            Driven.Started(2, true).Stop();
            Console.WriteLine("errors in the next session " + (Debug.Errors.Count - 1));
            return 0;
        }

        // In the child, with a plug-in that lacks an entry point: starts one
        // component as `platform` runs it, plays one block on a thread of its
        // own, as the engine's audio thread would, and prints what happened.
        public static int StaleProbe(string platform)
        {
            Application.Platform = (RuntimePlatform)Enum.Parse(typeof(RuntimePlatform), platform);
            Device.Use(256, 48000);
            var driven = new Driven(2, true);
            driven.Awake();
            Console.WriteLine("errors on waking " + Debug.Errors.Count);
            driven.Enable();
            Console.WriteLine("enabled " + driven.Component.enabled);
            float[] data = Score.Pattern(256 * 2, 5);
            float[] before = (float[])data.Clone();
            string audio = "untouched";
            var audioThread = new Thread(() => {
                try {
                    driven.AudioFilterRead(data, 2);
                    if (!data.SequenceEqual(before))
                        audio = "changed";
                } catch (Exception e) {
                    audio = "threw " + e.GetType().Name;
                }
            });
            audioThread.Start();
            audioThread.Join();
            Console.WriteLine("audio " + audio);
            driven.Stop();
            foreach (string error in Debug.Errors)
                Console.WriteLine("error " + error);
            return 0;
        }

        [Claim("a plug-in lacking an entry point is reported on waking as another version: restart the Editor, or rebuild the player")]
        public static void StaleLibrarySaysWhatToDo()
        {
            Check.That(TestProgram.StaleLibrary != null, "no --stale-library given");
            Check.That(TestProgram.StaleLibraryWithoutProcess != null, "no --stale-library-without-process given");
            // (plug-in, the entry point it lacks, platform, what the error must say)
            var cases = new[] {
                Tuple.Create(TestProgram.StaleLibrary, "Zelvo_contextInit", "LinuxEditor", "restart the Editor"),
                Tuple.Create(TestProgram.StaleLibrary, "Zelvo_contextInit", "WindowsEditor", "restart the Editor"),
                Tuple.Create(TestProgram.StaleLibrary, "Zelvo_contextInit", "LinuxPlayer", "build the player again"),
                Tuple.Create(TestProgram.StaleLibraryWithoutProcess, "Zelvo_process", "LinuxEditor", "restart the Editor"),
                Tuple.Create(TestProgram.StaleLibraryWithoutProcess, "Zelvo_process", "LinuxPlayer", "build the player again"),
            };
            foreach (var c in cases) {
                string situation = "without " + c.Item2 + " on " + c.Item3;
                ChildProcess child = ChildProcess.RunWith("LD_LIBRARY_PATH", Path.GetDirectoryName(c.Item1),
                                                          TestProgram.Mono, "--debug", TestProgram.ProgramPath,
                                                          StaleProbeOption, c.Item3);
                Check.Equal(0, child.ExitCode, situation + ": the probe failed: " + child.Errors + child.Output);
                string[] lines = child.Output.Split('\n');
                string[] errors = lines.Where(line => line.StartsWith("error ")).ToArray();
                Check.Equal(1, errors.Length, situation + ": errors logged");
                Check.That(lines.Contains("errors on waking 1"), situation + ": not reported on waking: " + child.Output);
                Check.That(lines.Contains("enabled False"), situation + ": the component stayed on");
                Check.That(lines.Contains("audio untouched"), situation + ": the audio block: " + child.Output);
                Check.That(errors[0].Contains(c.Item4), situation + ": the error does not say " + c.Item4 + ": " + errors[0]);
                Check.That(errors[0].Contains("EntryPointNotFoundException") && errors[0].Contains(c.Item2),
                           situation + ": the error hides its cause: " + errors[0]);
                Check.That(!errors[0].Contains("could not be loaded on"), situation + ": the error blames the platform: " +
                                                                          errors[0]);
            }
        }

        // Runs the probe with the library search path set to `searchPath`
        // (none when null) and checks that every component failed quietly.
        private static void ProbeFailsOnce(string situation, string searchPath)
        {
            ChildProcess child = ChildProcess.RunWith("LD_LIBRARY_PATH", searchPath, TestProgram.Mono, "--debug",
                                                      TestProgram.ProgramPath, ProbeOption);
            Check.Equal(0, child.ExitCode, situation + ": the probe failed: " + child.Errors + child.Output);
            string[] lines = child.Output.Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries);
            Func<string, string> fact = name => lines.FirstOrDefault(line => line.StartsWith(name + " "));
            Check.Equal("enabled False False", fact("enabled"), situation + ": components after the failure");
            Check.Equal("open False False", fact("open"), situation + ": instruments after the failure");
            Check.Equal("calls False False False False", fact("calls"), situation + ": note and parameter calls");
            Check.Equal("audio untouched True", fact("audio untouched"), situation + ": audio through the component");
            Check.Equal("errors 1", fact("errors"), situation + ": errors logged");
            Check.Equal("errors in the next session 1", fact("errors in the next session"),
                        situation + ": errors logged in the next play session");
            string error = fact("error");
            Check.That(error.Contains("LinuxPlayer"), situation + ": the error does not name the platform: " + error);
            Check.That(error.Contains("libZelvoPlugin_kavrel.so"), situation + ": the error does not name the file: " + error);
            Check.That(error.Contains("Exception"), situation + ": the error does not say what failed: " + error);
        }

        [Claim("without a loadable plug-in the component logs one error naming platform and file, and turns itself off")]
        public static void MissingLibraryFailsLoudlyOnce()
        {
            ProbeFailsOnce("no library", null);
            // A file of the right name built for another machine, as when a
            // binary for the wrong CPU is imported.
            string folder = Path.Combine(Path.GetTempPath(), "zelvo-foreign-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            try {
                File.WriteAllBytes(Path.Combine(folder, "libZelvoPlugin_kavrel.so"), Score.Pattern(64, 9).SelectMany(
                                       BitConverter.GetBytes).ToArray());
                ProbeFailsOnce("a foreign file of that name", folder);
            } finally {
                Directory.Delete(folder, true);
            }
        }
    }
}
