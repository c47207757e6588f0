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
        // A native binary the build adds to the package, and the importer
        // entries its .meta enables, each with the settings it must carry.
        private sealed class Binary
        {
            public readonly string Path;
            public readonly Dictionary<string, string[]> Enabled = new Dictionary<string, string[]>();

            public Binary(string path, params string[][] enabled)
            {
                Path = path;
                foreach (string[] entry in enabled)
                    Enabled[entry[0]] = entry.Skip(1).ToArray();
            }
        }

        private static string[] On(params string[] platformAndSettings)
        {
            return platformAndSettings;
        }

        private static readonly Binary[] PlainBinaries = {
            new Binary("Runtime/Plugins/x86_64/libZelvoPlugin_kavrel.so",
                       On("Editor: Editor", "CPU: x86_64", "OS: Linux"), On("Standalone: Linux64", "CPU: x86_64")),
            // Off everywhere: a Linux player takes every enabled plug-in of
            // this name whatever its CPU, and the x86_64 one is enabled there.
            new Binary("Runtime/Plugins/arm64/libZelvoPlugin_kavrel.so"),
            new Binary("Runtime/Plugins/x86_64/ZelvoPlugin_kavrel.dll",
                       On("Editor: Editor", "CPU: x86_64", "OS: Windows"), On("Standalone: Win64", "CPU: x86_64")),
            new Binary("Runtime/Plugins/arm64/ZelvoPlugin_kavrel.dll", On("Standalone: Win64", "CPU: ARM64")),
            new Binary("Runtime/Plugins/macOS/libZelvoPlugin_kavrel.dylib",
                       On("Editor: Editor", "CPU: AnyCPU", "OS: OSX"), On("Standalone: OSXUniversal", "CPU: AnyCPU")),
            // iOS players only: the Editor loads no static library.
            new Binary("Runtime/Plugins/iOS/libZelvoPlugin_kavrel.a", On("iPhone: iOS", "CPU: AnyCPU")),
        };

        // The Audio Mixer effect's library beside each dynamic plug-in, imported
        // for the same editors and players. On iOS the one static archive
        // carries the effect itself, registered by the app.
        private static Binary MixerTwin(Binary plain)
        {
            var twin = new Binary(plain.Path.Replace("ZelvoPlugin_kavrel", "AudioPluginZelvoKavrel"));
            foreach (var entry in plain.Enabled)
                twin.Enabled[entry.Key] = entry.Value;
            return twin;
        }

        private static readonly Binary[] Binaries = PlainBinaries.Concat(PlainBinaries.Where(b => !b.Path.EndsWith(".a")).Select(MixerTwin)).ToArray();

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
            case ".so":
            case ".dll":
            case ".dylib":
            case ".a": return "PluginImporter";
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
            foreach (Binary binary in Binaries)
                if (!assets.Contains(binary.Path))
                    assets.Add(binary.Path);  // the build adds the binaries themselves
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

        // Windows and macOS file systems do not tell letter case apart: there
        // two such entries are one file or folder, with two .meta files.
        [Claim("no two files or folders of the package differ only in letter case")]
        public static void NoEntriesDifferOnlyInCase()
        {
            string clashes = string.Join(" ", Entries().GroupBy(e => e.ToLowerInvariant())
                                                       .Where(g => g.Count() > 1)
                                                       .Select(g => string.Join(" = ", g)));
            Check.Equal("", clashes, "entries one on a file system that ignores case");
        }

        [Claim("each native binary is imported for exactly its editor and players, with their CPU")]
        public static void EachBinaryImportsForItsPlatformsOnly()
        {
            foreach (Binary binary in Binaries)
                CheckImport(binary);
        }

        // Mixer assets load before any script runs, so the editor and the
        // players must have loaded the effect's library by then: its name
        // starts with "AudioPlugin" (or "libAudioPlugin"), which the importer
        // preloads by default, and its .meta says so as well. The plain
        // plug-in loads at its first call.
        [Claim("the mixer effect's library is preloaded on every platform, the plain plug-in on none")]
        public static void OnlyTheMixerLibraryIsPreloaded()
        {
            foreach (Binary binary in Binaries) {
                string file = binary.Path.Substring(binary.Path.LastIndexOf('/') + 1);
                bool mixer = file.StartsWith("AudioPlugin", StringComparison.OrdinalIgnoreCase) ||
                             file.StartsWith("libAudioPlugin", StringComparison.OrdinalIgnoreCase);
                Check.Equal(mixer, binary.Path.Contains("AudioPluginZelvoKavrel"), file + " carries the prefix");
                string text = File.ReadAllText(Path.Combine(TestProgram.PackageFolder, binary.Path + ".meta"));
                Check.That(text.Contains("\n  isPreloaded: " + (mixer ? "1" : "0") + "\n"),
                           binary.Path + ".meta: isPreloaded is not " + (mixer ? "1" : "0"));
            }
        }

        private static void CheckImport(Binary binary)
        {
            string meta = binary.Path + ".meta";
            PluginMeta import = PluginMeta.Parse(File.ReadAllText(Path.Combine(TestProgram.PackageFolder, meta)));
            foreach (var on in binary.Enabled) {
                PluginMeta.Entry entry = import.Of(on.Key);
                Check.That(entry != null && entry.Enabled, meta + ": " + on.Key + " is not enabled");
                foreach (string setting in on.Value) {
                    string[] pair = setting.Split(new[] { ": " }, 2, StringSplitOptions.None);
                    Check.That(entry.Setting(pair[0]) == pair[1], meta + ": " + on.Key + " lacks " + setting);
                }
            }
            foreach (var entry in import.Platforms.Where(e => !binary.Enabled.ContainsKey(e.Key)))
                Check.That(!entry.Value.Enabled, meta + ": " + entry.Key + " is enabled");
            foreach (string off in new[] { "Standalone: Linux64", "Standalone: Win64", "Standalone: OSXUniversal",
                                           "Android: Android", "iPhone: iOS", "WebGL: WebGL" })
                Check.That(import.Of(off) != null, meta + ": " + off + " is not listed");
            // The "Any" entry's exclusions say the same: only the enabled platforms are not excluded.
            PluginMeta.Entry any = import.Of(": Any");
            Check.That(any != null, meta + " has no Any entry");
            foreach (var exclusion in any.Settings.Where(s => s.Key.StartsWith("Exclude "))) {
                string name = exclusion.Key.Substring("Exclude ".Length);
                bool platformOn = binary.Enabled.Keys.Any(key => key.EndsWith(": " + name));
                Check.Equal(platformOn ? "0" : "1", exclusion.Value, meta + ": " + exclusion.Key);
            }
        }
    }
}
