using System;
using System.IO;

namespace Zelvo.Kavrel.Checks
{
    // A MIDI file made by a tool that is not ours, from a source the test
    // writes: the source goes into a scratch folder and the tool writes the
    // file beside it.
    public static class ToolMadeMidi
    {
        // `tool` as the tests were configured with it, from Debian's `package`;
        // `arguments` gives its command line from the source's path and the
        // MIDI file's. `what` names the file in a failure.
        public static byte[] Make(string tool, string package, string what, string sourceName, string[] source,
                                  Func<string, string, string[]> arguments)
        {
            Check.That(tool != null && File.Exists(tool),
                       what + ": its tool was not found when the tests were configured: install " + package);
            return ScratchFolder.Use("zelvo-made-midi-", folder => {
                string input = Path.Combine(folder, sourceName);
                string midi = Path.Combine(folder, "made.mid");
                File.WriteAllLines(input, source);
                ChildProcess made = ChildProcess.Run(tool, arguments(input, midi));
                Check.That(made.ExitCode == 0 && File.Exists(midi),
                           what + ": " + Path.GetFileName(tool) + " failed: " + made.Output + made.Errors);
                return File.ReadAllBytes(midi);
            });
        }
    }
}
