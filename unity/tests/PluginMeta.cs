using System;
using System.Collections.Generic;
using System.Linq;

namespace Zelvo.Kavrel.Checks
{
    // The platform entries of a native plug-in's .meta as the importer writes
    // them: "- first:", the platform line ("Standalone: Linux64", ": Any"),
    // "second:", "enabled: N", then "settings:" with one "Key: value" a line.
    public sealed class PluginMeta
    {
        public sealed class Entry
        {
            public bool Enabled;
            public readonly Dictionary<string, string> Settings = new Dictionary<string, string>();

            public string Setting(string key)
            {
                string value;
                return Settings.TryGetValue(key, out value) ? value : null;
            }
        }

        public readonly Dictionary<string, Entry> Platforms = new Dictionary<string, Entry>();

        public static bool IsPlugin(string text)
        {
            return text.Contains("\nPluginImporter:\n");
        }

        public static PluginMeta Parse(string text)
        {
            var meta = new PluginMeta();
            string[] lines = text.Replace("\r\n", "\n").Split('\n');
            Entry entry = null;
            for (int i = 0; i < lines.Length; i++) {
                string line = lines[i].Trim();
                if (line == "- first:" && i + 1 < lines.Length) {
                    entry = new Entry();
                    meta.Platforms[lines[++i].Trim()] = entry;
                } else if (entry != null && line.StartsWith("enabled: ")) {
                    entry.Enabled = line == "enabled: 1";
                } else if (entry != null && line.Contains(": ") && !line.StartsWith("second:")) {
                    int colon = line.IndexOf(": ", StringComparison.Ordinal);
                    entry.Settings[line.Substring(0, colon)] = line.Substring(colon + 2).Trim();
                } else if (!lines[i].StartsWith("  ")) {
                    entry = null;  // past platformData
                }
            }
            return meta;
        }

        public Entry Of(string platform)
        {
            Entry entry;
            return Platforms.TryGetValue(platform, out entry) ? entry : null;
        }

        // Whether a build for `platform` takes the file: ticked itself, or
        // through "Any Platform" without excluding it ("Exclude Linux64: 0").
        public bool EnabledFor(string platform)
        {
            Entry own = Of(platform);
            if (own != null && own.Enabled)
                return true;
            Entry any = Of(": Any");
            string target = platform.Substring(platform.IndexOf(": ", StringComparison.Ordinal) + 2);
            return any != null && any.Enabled && any.Setting("Exclude " + target) == "0";
        }

        // The targets the importer lists in every plug-in .meta, so that
        // "Any Platform" reaches them even where their own entry is missing.
        public static readonly string[] Targets = {
            "Editor: Editor", "Standalone: Linux64", "Standalone: OSXUniversal", "Standalone: Win",
            "Standalone: Win64", "Android: Android", "iPhone: iOS", "WebGL: WebGL",
        };

        public IEnumerable<string> EnabledPlatforms()
        {
            return Targets.Union(Platforms.Keys).Where(p => p != ": Any" && p != "Any: " && EnabledFor(p));
        }
    }
}
