using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    // No player build or Editor may take two of the package's native plug-ins
    // under one file name (the rule modelled in PluginBuildTargets).
    public static class BuildTargetClaims
    {
        [Claim("no build target takes two of the package's native plug-ins under one file name")]
        public static void EveryBuildTargetTakesOneFileOfEachName()
        {
            string root = TestProgram.PackageFolder.TrimEnd('/');
            var metas = Directory.GetFiles(root, "*.meta", SearchOption.AllDirectories)
                .Select(path => path.Substring(root.Length + 1))
                .Where(relative => !relative.Split('/').Any(part => part.EndsWith("~")))
                .ToDictionary(relative => relative.Substring(0, relative.Length - ".meta".Length),
                              relative => File.ReadAllText(Path.Combine(root, relative)));
            Check.That(metas.Values.Count(PluginMeta.IsPlugin) >= 4, "fewer than four native plug-ins in the package");
            Check.Equal("", string.Join("\n", PluginBuildTargets.Clashes(metas)), "build targets with a clash");
        }

        // A plug-in .meta as the importer writes it, with `entries` ticked:
        // "Platform line|Key: value|..." each, separated by ";".
        private static string Meta(string entries)
        {
            var text = new System.Text.StringBuilder("fileFormatVersion: 2\nguid: 0\nPluginImporter:\n  platformData:\n");
            foreach (string entry in entries.Split(';')) {
                string[] parts = entry.Split('|');
                text.Append("  - first:\n      " + parts[0] + "\n    second:\n      enabled: 1\n      settings:\n");
                foreach (string setting in parts.Skip(1))
                    text.Append("        " + setting + "\n");
            }
            return text.Append("  userData: \n").ToString();
        }

        [Claim("the build-target rule finds clashes by target, file name and, where a build has one CPU, CPU")]
        public static void RuleTellsClashesFromDistinctBuilds()
        {
            const string so = "libZelvoPlugin_kavrel.so", dll = "ZelvoPlugin_kavrel.dll", a = "libZelvoPlugin_kavrel.a";
            // (situation, first plug-in and its entries, second one and its entries, the targets that clash)
            var cases = new[] {
                Tuple.Create("Linux players of two CPUs", "x86_64/" + so, "Standalone: Linux64|CPU: x86_64",
                             "arm64/" + so, "Standalone: Linux64|CPU: ARM64", "Standalone: Linux64 player"),
                Tuple.Create("Windows players of two CPUs",
                             "x86_64/" + dll, "Standalone: Win64|CPU: x86_64;Editor: Editor|CPU: x86_64|OS: Windows",
                             "ARM64/" + dll, "Standalone: Win64|CPU: ARM64", ""),
                Tuple.Create("a Windows file for any CPU beside an ARM64 one", "x86_64/" + dll,
                             "Standalone: Win64|CPU: AnyCPU", "ARM64/" + dll, "Standalone: Win64|CPU: ARM64",
                             "Windows ARM64 player"),
                Tuple.Create("Editors on two systems", "a/" + so, "Editor: Editor|CPU: x86_64|OS: Linux",
                             "b/" + so, "Editor: Editor|CPU: AnyCPU|OS: OSX", ""),
                Tuple.Create("an Editor file for any system beside a Linux one", "a/" + so,
                             "Editor: Editor|CPU: x86_64|OS: Linux", "b/" + so, "Editor: Editor|CPU: AnyCPU|OS: AnyOS",
                             "Editor on Linux x86_64"),
                Tuple.Create("Android ABIs", "arm64-v8a/" + so, "Android: Android|CPU: ARM64",
                             "armeabi-v7a/" + so, "Android: Android|CPU: ARMv7", ""),
                Tuple.Create("one target, two file names", "a/" + so, "Standalone: Linux64|CPU: x86_64",
                             "a/libOther.so", "Standalone: Linux64|CPU: x86_64", ""),
                Tuple.Create("a Linux file taken out by CPU None", "x86_64/" + so, "Standalone: Linux64|CPU: x86_64",
                             "arm64/" + so, "Standalone: Linux64|CPU: None", ""),
                Tuple.Create("Any Platform without excluding Linux", "x86_64/" + so, "Standalone: Linux64|CPU: x86_64",
                             "arm64/" + so, ": Any|Exclude Linux64: 0|Exclude Win64: 1", "Standalone: Linux64 player"),
                Tuple.Create("Any Platform excluding Linux", "x86_64/" + so, "Standalone: Linux64|CPU: x86_64",
                             "arm64/" + so, ": Any|Exclude Linux64: 1|Exclude Win64: 1", ""),
                Tuple.Create("iOS archives in two folders", "iOS/" + a, "iPhone: iOS|CPU: AnyCPU",
                             "iOS/Device/" + a, "iPhone: iOS|CPU: ARM64", "iPhone: iOS player"),
                Tuple.Create("an iOS archive beside an Editor one", "iOS/" + a, "iPhone: iOS|CPU: AnyCPU",
                             "macOS/" + a, "Editor: Editor|CPU: AnyCPU|OS: OSX", ""),
            };
            foreach (var c in cases) {
                var metas = new Dictionary<string, string> { { c.Item2, Meta(c.Item3) }, { c.Item4, Meta(c.Item5) } };
                string targets = string.Join(" ", PluginBuildTargets.Clashes(metas)
                                                      .Select(line => line.Substring(0, line.IndexOf(" takes "))));
                Check.Equal(c.Item6, targets, c.Item1 + ": targets with a clash");
            }
        }
    }
}
