using System;
using System.Collections.Generic;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    // Where the engine puts each native plug-in, modelled on its documented
    // plug-in importer (the engine cannot run here):
    //
    // A build copies every plug-in enabled for its target into one plug-in
    // folder of the player, under its file name; two files of one name
    // enabled for one target stop the build ("Plugin ... is used from several
    // locations"). The CPU setting keeps two such files apart only where the
    // build itself has a single CPU and takes only the plug-ins of that CPU:
    //  - Windows players (Standalone Win64) are built for one architecture,
    //    x86_64 or ARM64, and take the plug-ins of that CPU (AnyCPU: both);
    //  - Android keeps one folder per ABI (libs/<abi>);
    //  - the Editor loads the one file of its own OS and CPU (AnyOS, AnyCPU:
    //    every one).
    // Linux players (Standalone Linux64) and macOS players put every enabled
    // plug-in at Plugins/<file name> whatever its CPU, so there the target
    // alone decides; so do iOS players (iPhone: iOS), which link every enabled
    // static library into the app's one executable. CPU "None" takes the file
    // out of that target.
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

        // The build targets (one name each) that take the file this .meta describes.
        public static IEnumerable<string> Of(PluginMeta meta)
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
                    foreach (string c in Expand(cpu, "AnyCPU", WindowsCpus))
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

        // One line for every build target that would take two files of one
        // name; `metas` maps each plug-in's path in the package to its .meta.
        public static List<string> Clashes(IDictionary<string, string> metas)
        {
            var takers = new Dictionary<string, List<string>>();
            foreach (var plugin in metas.Where(m => PluginMeta.IsPlugin(m.Value))) {
                string file = plugin.Key.Substring(plugin.Key.LastIndexOf('/') + 1);
                foreach (string target in Of(PluginMeta.Parse(plugin.Value)).Distinct()) {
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
