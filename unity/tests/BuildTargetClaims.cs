using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    // No player build or Editor of any editor version the package admits may
    // take two of the package's native plug-ins under one file name (the
    // rule modelled in PluginBuildTargets).
    public static class BuildTargetClaims
    {
        // Released editors at each edge of the rules that differ by version;
        // the pre-releases of 2023.1 and 2023.2 before the ARM64 folder came
        // are left out: what they do was never read.
        private static readonly string[] Editors = {
            "2021.3.0f1", "2021.3.43f1", "2021.3.44f1", "2022.1.0f1", "2022.2.0f1", "2022.3.0f1", "2022.3.44f1",
            "2022.3.45f1", "2023.1.0f1", "2023.2.0f1", "6000.0.0f1", "6000.3.0f1",
        };

        private static Dictionary<string, string> PackageMetas()
        {
            string root = TestProgram.PackageFolder.TrimEnd('/');
            return Directory.GetFiles(root, "*.meta", SearchOption.AllDirectories)
                .Select(path => path.Substring(root.Length + 1))
                .Where(relative => !relative.Split('/').Any(part => part.EndsWith("~")))
                .ToDictionary(relative => relative.Substring(0, relative.Length - ".meta".Length),
                              relative => File.ReadAllText(Path.Combine(root, relative)));
        }

        // For every editor of the list from `minimum` on: each clash, and
        // each editor whose rule for the plug-ins is unknown.
        private static string Problems(IDictionary<string, string> metas, UnityEditorVersion minimum)
        {
            var problems = new List<string>();
            foreach (UnityEditorVersion editor in Editors.Select(UnityEditorVersion.Parse)) {
                if (editor.CompareTo(minimum) < 0)
                    continue;
                try {
                    problems.AddRange(PluginBuildTargets.Clashes(metas, editor).Select(line => editor + ": " + line));
                } catch (ArgumentException unknown) {
                    problems.Add(editor + ": " + unknown.Message);
                }
            }
            return string.Join("\n", problems);
        }

        [Claim("no build target of an editor the manifest admits takes two of the package's native plug-ins under one file name")]
        public static void EveryBuildTargetTakesOneFileOfEachName()
        {
            Dictionary<string, string> metas = PackageMetas();
            Check.That(metas.Values.Count(PluginMeta.IsPlugin) >= 4, "fewer than four native plug-ins in the package");
            UnityEditorVersion minimum = UnityEditorVersion.Minimum(PackageManifest.Field("unity"),
                                                                    PackageManifest.Field("unityRelease"));
            Check.Equal("", Problems(metas, minimum), "editors from " + minimum + " on with a clash");
        }

        [Claim("a minimum of 2021.3.44f1 would still admit the 2022.3 editors that put the ARM64 DLL beside the x64 one")]
        public static void OneMinimumCannotSkipTheOlder2022Patches()
        {
            Dictionary<string, string> metas = PackageMetas();
            // Both native libraries ship an x64 and an ARM64 DLL of one name, so each clashes.
            Func<string, string> clash = editor => string.Join("\n",
                new[] { "AudioPluginZelvoKavrel.dll", "ZelvoPlugin_kavrel.dll" }.Select(dll =>
                    editor + ": Windows x86_64 player takes two files named " + dll + ": " +
                    "Runtime/Plugins/arm64/" + dll + ", Runtime/Plugins/x86_64/" + dll));
            Func<string, string> unknown = editor => editor + ": no rule known for a Windows ARM64 plug-in in editor " + editor;
            // (minimum, what the editors from there on meet)
            var cases = new[] {
                Tuple.Create("2021.3.0a1", string.Join("\n", clash("2021.3.0f1"), clash("2021.3.43f1"),
                                                        unknown("2022.1.0f1"), unknown("2022.2.0f1"),
                                                        clash("2022.3.0f1"), clash("2022.3.44f1"))),
                Tuple.Create("2021.3.44f1", string.Join("\n", unknown("2022.1.0f1"), unknown("2022.2.0f1"),
                                                         clash("2022.3.0f1"), clash("2022.3.44f1"))),
                Tuple.Create("2022.3.45f1", ""),
            };
            foreach (var c in cases)
                Check.Equal(c.Item2, Problems(metas, UnityEditorVersion.Parse(c.Item1)), "from " + c.Item1 + " on");
        }

        [Claim("an ARM64 Win64 plug-in goes beside the x64 one up to 2021.3.43 and 2022.3.44, is left out after, and has its own player from 2023.1.0b19 and 2023.2.0a22")]
        public static void WindowsArm64PlacementFollowsTheEditor()
        {
            string arm64 = Meta("Standalone: Win64|CPU: ARM64");
            // (editor, the Windows players that take the ARM64 plug-in; "?" where no rule is known)
            var cases = new[] {
                Tuple.Create("2021.3.0f1", "Windows x86_64 player"), Tuple.Create("2021.3.43f1", "Windows x86_64 player"),
                Tuple.Create("2021.3.44f1", ""), Tuple.Create("2021.3.50f1", ""),
                Tuple.Create("2022.2.0f1", "?"),
                Tuple.Create("2022.3.0f1", "Windows x86_64 player"), Tuple.Create("2022.3.44f1", "Windows x86_64 player"),
                Tuple.Create("2022.3.45f1", ""),
                Tuple.Create("2023.1.0b18", "?"), Tuple.Create("2023.1.0b19", "Windows ARM64 player"),
                Tuple.Create("2023.1.0f1", "Windows ARM64 player"),
                Tuple.Create("2023.2.0a21", "?"), Tuple.Create("2023.2.0a22", "Windows ARM64 player"),
                Tuple.Create("6000.0.0f1", "Windows ARM64 player"), Tuple.Create("6000.3.0f1", "Windows ARM64 player"),
            };
            foreach (var c in cases) {
                string players;
                try {
                    players = string.Join(" ", PluginBuildTargets.Of(PluginMeta.Parse(arm64), UnityEditorVersion.Parse(c.Item1)));
                } catch (ArgumentException) {
                    players = "?";
                }
                Check.Equal(c.Item2, players, c.Item1 + ": players that take the ARM64 plug-in");
            }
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
            // An editor that builds a Windows player per CPU.
            UnityEditorVersion editor = UnityEditorVersion.Parse("6000.0.0f1");
            foreach (var c in cases) {
                var metas = new Dictionary<string, string> { { c.Item2, Meta(c.Item3) }, { c.Item4, Meta(c.Item5) } };
                string targets = string.Join(" ", PluginBuildTargets.Clashes(metas, editor)
                                                      .Select(line => line.Substring(0, line.IndexOf(" takes "))));
                Check.Equal(c.Item6, targets, c.Item1 + ": targets with a clash");
            }
        }
    }
}
