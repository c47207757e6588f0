using System;
using System.Collections.Generic;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    // Where the engine puts each native plug-in, modelled on its plug-in
    // importer (the engine cannot run here), for one editor version:
    //
    // A build copies every plug-in enabled for its target into one plug-in
    // folder of the player, under its file name; two files of one name
    // enabled for one target stop the build ("Plugin ... is used from several
    // locations"). The CPU setting keeps two such files apart only where the
    // build itself has a single CPU and takes only the plug-ins of that CPU:
    //  - Windows players (Standalone Win64): from 2023.1 on they are built
    //    for one architecture, x86_64 or ARM64, and take the plug-ins of
    //    that CPU (AnyCPU: both). Older editors put every Win64 plug-in a
    //    player takes in x86_64/, so the model gives them one Windows player;
    //    whether an ARM64 plug-in is among those taken depends on the patch
    //    (WindowsArm64Eras);
    //  - Android keeps one folder per ABI (libs/<abi>);
    //  - the Editor loads the one file of its own OS and CPU (AnyOS, AnyCPU:
    //    every one).
    // Linux players (Standalone Linux64) and macOS players put every enabled
    // plug-in at Plugins/<file name> whatever its CPU, so there the target
    // alone decides (Linux as before 6000.3, which gives each CPU a folder);
    // so do iOS players (iPhone: iOS), which link every enabled static library
    // into the app's one executable. CPU "None" takes the file out of that
    // target.
    public static class PluginBuildTargets
    {
        private static readonly string[] EditorSystems = { "Windows", "OSX", "Linux" };
        private static readonly string[] EditorCpus = { "x86_64", "ARM64" };
        private static readonly string[] WindowsCpus = { "x86_64", "ARM64" };
        private static readonly string[] AndroidCpus = { "ARMv7", "ARM64", "X86", "X86_64" };

        private static string[] Expand(string value, string any, string[] all)
        {
            if (value == null || value == any)
                return all;
            return value == "None" ? new string[0] : new[] { value };
        }

        // The build targets (one name each) of `editor` that take the file
        // this .meta describes.
        public static IEnumerable<string> Of(PluginMeta meta, UnityEditorVersion editor)
        {
            foreach (string platform in meta.EnabledPlatforms()) {
                PluginMeta.Entry entry = meta.Of(platform) ?? new PluginMeta.Entry();
                string cpu = entry.Setting("CPU");
                switch (platform) {
                case "Editor: Editor":
                    foreach (string os in Expand(entry.Setting("OS"), "AnyOS", EditorSystems))
                        foreach (string c in Expand(cpu, "AnyCPU", EditorCpus))
                            yield return "Editor on " + os + " " + c;
                    break;
                case "Standalone: Win64":
                    foreach (string c in WindowsPlayerCpus(cpu, editor))
                        yield return "Windows " + c + " player";
                    break;
                case "Android: Android":
                    foreach (string c in Expand(cpu, "AnyCPU", AndroidCpus))
                        yield return "Android " + c + " player";
                    break;
                default:
                    if (cpu != "None")
                        yield return platform + " player";
                    break;
                }
            }
        }

        // The CPUs of the Windows players that take a Win64 plug-in of `cpu`
        // (before 2023.1 one, x86_64: the folder every plug-in lands in).
        private static string[] WindowsPlayerCpus(string cpu, UnityEditorVersion editor)
        {
            if (cpu == "None")
                return new string[0];
            switch (WindowsArm64Eras.Of(editor)) {
            case WindowsArm64Placement.OwnFolder:
                return Expand(cpu, "AnyCPU", WindowsCpus);
            case WindowsArm64Placement.LeftOut:
                return cpu == "ARM64" ? new string[0] : new[] { "x86_64" };
            default:
                return new[] { "x86_64" };
            }
        }

        // One line for every build target of `editor` that would take two
        // files of one name; `metas` maps each plug-in's path in the package
        // to its .meta.
        public static List<string> Clashes(IDictionary<string, string> metas, UnityEditorVersion editor)
        {
            var takers = new Dictionary<string, List<string>>();
            foreach (var plugin in metas.Where(m => PluginMeta.IsPlugin(m.Value))) {
                string file = plugin.Key.Substring(plugin.Key.LastIndexOf('/') + 1);
                foreach (string target in Of(PluginMeta.Parse(plugin.Value), editor).Distinct()) {
                    string key = target + " takes two files named " + file;
                    if (!takers.ContainsKey(key))
                        takers[key] = new List<string>();
                    takers[key].Add(plugin.Key);
                }
            }
            return takers.Where(t => t.Value.Count > 1)
                         .Select(t => t.Key + ": " + string.Join(", ", t.Value.OrderBy(p => p, StringComparer.Ordinal)))
                         .OrderBy(line => line, StringComparer.Ordinal)
                         .ToList();
        }
    }
}
