using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;

namespace Zelvo.Kavrel.Checks
{
    // Runs every [Claim] of this program and ends with "N passed, M failed".
    // With "--replay SCORE OUTPUT" it instead plays one score through the
    // binding, and with "--without-library" (or "--stale-library-on PLATFORM")
    // it starts components in a process that cannot load the plug-in (or
    // loads one lacking an entry point), for tests that need a separate process.
    public static class TestProgram
    {
        // Where the pieces of the build are, from the command line.
        public static string ReferenceHost;
        public static string Library;
        public static string StaleLibrary;
        public static string StaleLibraryWithoutProcess;
        public static string PackageFolder;
        public static string Mono;
        public static string Abc2Midi;
        public static string Python;
        public static string Render;
        public static string ExportSignatures;

        public static string ProgramPath
        {
            get { return Assembly.GetExecutingAssembly().Location; }
        }

        public static int Main(string[] args)
        {
            if (args.Length == 3 && args[0] == "--replay")
                return Replay(args[1], args[2]);
            if (args.Length == 1 && args[0] == UnloadableClaims.ProbeOption)
                return UnloadableClaims.Probe();
            if (args.Length == 2 && args[0] == UnloadableClaims.StaleProbeOption)
                return UnloadableClaims.StaleProbe(args[1]);
            if (args.Length == 1 && args[0] == MixerClaims.ProbeOption)
                return MixerClaims.Probe();

            string only = null;
            for (int i = 0; i + 1 < args.Length; i += 2) {
                switch (args[i]) {
                case "--reference": ReferenceHost = args[i + 1]; break;
                case "--library": Library = args[i + 1]; break;
                case "--stale-library": StaleLibrary = args[i + 1]; break;
                case "--stale-library-without-process": StaleLibraryWithoutProcess = args[i + 1]; break;
                case "--package": PackageFolder = args[i + 1]; break;
                case "--mono": Mono = args[i + 1]; break;
                case "--abc2midi": Abc2Midi = args[i + 1]; break;
                case "--python": Python = args[i + 1]; break;
                case "--render": Render = args[i + 1]; break;
                case "--signatures": ExportSignatures = args[i + 1]; break;
                case "--only": only = args[i + 1]; break;
                default:
                    Console.Error.WriteLine("unknown option " + args[i]);
                    return 2;
                }
            }

            var claims = typeof(TestProgram).Assembly.GetTypes()
                .OrderBy(type => type.FullName)
                .SelectMany(type => type.GetMethods(BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic)
                                        .OrderBy(method => method.MetadataToken))
                .Select(method => new { Method = method, Claim = method.GetCustomAttribute<ClaimAttribute>() })
                .Where(entry => entry.Claim != null)
                .Where(entry => only == null || entry.Claim.Text.Contains(only))
                .ToList();

            int passed = 0, failed = 0;
            foreach (var entry in claims) {
                try {
                    entry.Method.Invoke(null, null);
                    passed++;
                    Console.WriteLine("PASS  " + entry.Claim.Text);
                } catch (TargetInvocationException e) {
                    failed++;
                    Exception cause = e.InnerException;
                    Console.WriteLine("FAIL  " + entry.Claim.Text);
                    Console.WriteLine("      " + Describe(cause));
                }
            }
            Console.WriteLine("{0} passed, {1} failed", passed, failed);
            return failed > 0 ? 1 : 0;
        }

        // The message, and for an unexpected exception where it came from.
        private static string Describe(Exception failure)
        {
            if (failure is CheckFailed)
                return failure.Message;
            string[] stack = (failure.StackTrace ?? "").Split('\n');
            return failure.GetType().Name + ": " + failure.Message + "\n" +
                   string.Join("\n", stack.Take(4).Select(frame => "      " + frame.Trim()));
        }

        private static int Replay(string scorePath, string outputPath)
        {
            try {
                using (var output = File.Create(outputPath))
                    Score.Play(File.ReadAllLines(scorePath), output);
                return 0;
            } catch (Exception e) {
                // Standard output belongs to the library's own lines.
                Console.Error.WriteLine(e);
                return 1;
            }
        }
    }
}
