using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;

namespace Zelvo.Kavrel.Checks
{
    // The package folder as the engine imports it: an immutable package needs
    // a committed .meta with a stable GUID for every file and folder, except
    // in folders whose names end in "~" (documentation, samples), which the
    // engine does not import at all.
    public static class PackageClaims
    {
        private const string PluginPath = "Runtime/Plugins/x86_64/libZelvoPlugin_kavrel.so";

        private static string Relative(string path)
        {
            return path.Substring(TestProgram.PackageFolder.TrimEnd('/').Length + 1);
        }

        private static IEnumerable<string> Entries()
        {
            return Directory.GetFileSystemEntries(TestProgram.PackageFolder, "*", SearchOption.AllDirectories)
                .Where(path => !Path.GetFileName(path).StartsWith("."))
                .Select(Relative)
                .Where(relative => !IgnoredByTheEngine(relative))
                .OrderBy(path => path, StringComparer.Ordinal);
        }

        private static bool IgnoredByTheEngine(string relative)
        {
            return relative.Split('/').Any(part => part.EndsWith("~"));
        }

        [Claim("folders ending in ~ hold no .meta, and have none of their own")]
        public static void IgnoredFoldersCarryNoMeta()
        {
            string[] inIgnored = Directory.GetFileSystemEntries(TestProgram.PackageFolder, "*", SearchOption.AllDirectories)
                .Select(Relative)
                .Where(relative => IgnoredByTheEngine(relative) || IgnoredByTheEngine(relative.Replace(".meta", "")))
                .Where(relative => relative.EndsWith(".meta"))
                .ToArray();
            Check.Equal("", string.Join(" ", inIgnored), ".meta files in or for folders the engine ignores");
            Check.That(Directory.Exists(Path.Combine(TestProgram.PackageFolder, "Documentation~")), "no Documentation~");
            Check.That(Directory.Exists(Path.Combine(TestProgram.PackageFolder, "Samples~")), "no Samples~");
        }

        private static string Importer(string relative)
        {
            if (Directory.Exists(Path.Combine(TestProgram.PackageFolder, relative)))
                return "DefaultImporter";
            if (relative == "package.json")
                return "PackageManifestImporter";
            switch (Path.GetExtension(relative)) {
            case ".cs": return "MonoImporter";
            case ".asmdef": return "AssemblyDefinitionImporter";
            case ".so": return "PluginImporter";
            default: return "TextScriptImporter";
            }
        }

        [Claim("every file and folder of the package has a .meta with its own stable GUID and the right importer")]
        public static void EveryEntryHasItsMeta()
        {
            var guids = new Dictionary<string, string>();
            var guidLine = new Regex("^guid: ([0-9a-f]{32})$", RegexOptions.Multiline);
            List<string> entries = Entries().ToList();
            var assets = entries.Where(e => !e.EndsWith(".meta")).ToList();
            if (!assets.Contains(PluginPath))
                assets.Add(PluginPath);  // the build adds the binary itself
            foreach (string asset in assets) {
                string meta = asset + ".meta";
                Check.That(entries.Contains(meta), asset + " has no .meta");
                string text = File.ReadAllText(Path.Combine(TestProgram.PackageFolder, meta));
                Match guid = guidLine.Match(text);
                Check.That(guid.Success, meta + " has no 32-digit GUID");
                string owner;
                Check.That(!guids.TryGetValue(guid.Groups[1].Value, out owner),
                           meta + " repeats the GUID of " + owner);
                guids[guid.Groups[1].Value] = meta;
                Check.That(text.StartsWith("fileFormatVersion: 2\n"), meta + " lacks its format version");
                Check.That(text.Contains("\n" + Importer(asset) + ":\n"), meta + " is not a " + Importer(asset));
                if (Importer(asset) == "DefaultImporter")
                    Check.That(text.Contains("\nfolderAsset: yes\n"), meta + " is not marked as a folder");
            }
            foreach (string meta in entries.Where(e => e.EndsWith(".meta")))
                Check.That(assets.Contains(meta.Substring(0, meta.Length - 5)), meta + " belongs to nothing");
        }

        [Claim("the plug-in is imported for the Linux editor and Linux x86_64 players only")]
        public static void PluginImportsForLinuxOnly()
        {
            string[] lines = File.ReadAllLines(Path.Combine(TestProgram.PackageFolder, PluginPath + ".meta"));
            // platformData entries: "- first:", the platform line, then "enabled: N".
            var enabled = new Dictionary<string, bool>();
            var settings = new Dictionary<string, List<string>>();
            string platform = null;
            for (int i = 0; i < lines.Length; i++) {
                string line = lines[i].Trim();
                if (line == "- first:") {
                    platform = lines[++i].Trim();
                    settings[platform] = new List<string>();
                } else if (platform != null && line.StartsWith("enabled: ")) {
                    enabled[platform] = line == "enabled: 1";
                } else if (platform != null && line.Contains(": ") && !line.StartsWith("second:")) {
                    settings[platform].Add(line);
                }
            }
            var wanted = new[] { "Editor: Editor", "Standalone: Linux64" };
            foreach (string on in wanted) {
                Check.That(enabled.ContainsKey(on) && enabled[on], on + " is not enabled");
                Check.That(settings[on].Contains("CPU: x86_64"), on + " is not x86_64");
            }
            Check.That(settings["Editor: Editor"].Contains("OS: Linux"), "the editor entry is not for Linux");
            foreach (var entry in enabled.Where(e => !wanted.Contains(e.Key)))
                Check.That(!entry.Value, entry.Key + " is enabled");
            foreach (string off in new[] { "Standalone: Win64", "Standalone: OSXUniversal", "Android: Android",
                                           "iPhone: iOS", "WebGL: WebGL" })
                Check.That(enabled.ContainsKey(off), off + " is not listed as disabled");
        }
    }
}
