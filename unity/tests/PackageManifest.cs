using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;

namespace Zelvo.Kavrel.Checks
{
    // What the claims read from the package's package.json (a flat file of
    // our own: string fields and the samples' paths).
    public static class PackageManifest
    {
        private static string Text()
        {
            return File.ReadAllText(Path.Combine(TestProgram.PackageFolder, "package.json"));
        }

        // A string field, null when absent.
        public static string Field(string name)
        {
            Match field = Regex.Match(Text(), "\"" + name + "\"\\s*:\\s*\"([^\"]*)\"");
            return field.Success ? field.Groups[1].Value : null;
        }

        // The folder of each sample offered, below Samples~.
        public static IEnumerable<string> SampleFolders()
        {
            return Regex.Matches(Text(), "\"path\"\\s*:\\s*\"Samples~/([^\"]+)\"").Cast<Match>()
                        .Select(m => m.Groups[1].Value);
        }
    }
}
