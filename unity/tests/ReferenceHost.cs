using System.IO;

namespace Zelvo.Kavrel.Checks
{
    // Plays a score (see Score.cs) through the C reference host, which calls
    // the plug-in's C functions and the public header's inline functions.
    public static class ReferenceHost
    {
        // The host's process (exit code, and the library's lines on its
        // standard output) and the bytes it wrote.
        public static ChildProcess Play(string[] score, out byte[] written)
        {
            byte[] output = null;
            ChildProcess host = ScratchFolder.Use("zelvo-reference-", folder => {
                string scoreFile = Path.Combine(folder, "score.txt");
                string outputFile = Path.Combine(folder, "reference.raw");
                File.WriteAllLines(scoreFile, score);
                ChildProcess run = ChildProcess.Run(TestProgram.ReferenceHost, TestProgram.Library, scoreFile, outputFile);
                Check.Equal(0, run.ExitCode, "the C host failed: " + run.Errors);
                output = File.ReadAllBytes(outputFile);
                return run;
            });
            written = output;
            return host;
        }
    }
}
