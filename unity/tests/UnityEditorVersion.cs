using System;
using System.Text.RegularExpressions;

namespace Zelvo.Kavrel.Checks
{
    // An editor version as the engine writes it ("2022.3.45f1": year, minor,
    // patch, stage a(lpha), b(eta) or f(inal), build), ordered as the
    // Package Manager orders them.
    public sealed class UnityEditorVersion : IComparable<UnityEditorVersion>
    {
        private const string Stages = "abf";
        private static readonly Regex Form = new Regex(@"^(\d+)\.(\d+)\.(\d+)([abf])(\d+)$");

        public readonly int Year;
        public readonly int Minor;
        public readonly int Patch;
        public readonly char Stage;
        public readonly int Build;

        private UnityEditorVersion(int year, int minor, int patch, char stage, int build)
        {
            Year = year;
            Minor = minor;
            Patch = patch;
            Stage = stage;
            Build = build;
        }

        public static UnityEditorVersion Parse(string text)
        {
            Match match = Form.Match(text ?? "");
            if (!match.Success)
                throw new FormatException("not an editor version: " + text);
            return new UnityEditorVersion(int.Parse(match.Groups[1].Value), int.Parse(match.Groups[2].Value),
                                          int.Parse(match.Groups[3].Value), match.Groups[4].Value[0],
                                          int.Parse(match.Groups[5].Value));
        }

        // The oldest editor a package admits: "unity" is "YEAR.MINOR", and
        // "unityRelease" (absent: every patch of that minor) is "PATCH" plus
        // stage and build, as in "45f1".
        public static UnityEditorVersion Minimum(string unity, string unityRelease)
        {
            if (!Regex.IsMatch(unity ?? "", @"^\d+\.\d+$"))
                throw new FormatException("not a minimum editor: " + unity);
            return Parse(unity + "." + (unityRelease ?? "0a1"));
        }

        // The same line of editors: one year and minor.
        public bool IsOn(int year, int minor)
        {
            return Year == year && Minor == minor;
        }

        public int CompareTo(UnityEditorVersion other)
        {
            int[] mine = { Year, Minor, Patch, Stages.IndexOf(Stage), Build };
            int[] theirs = { other.Year, other.Minor, other.Patch, Stages.IndexOf(other.Stage), other.Build };
            for (int i = 0; i < mine.Length; i++)
                if (mine[i] != theirs[i])
                    return mine[i].CompareTo(theirs[i]);
            return 0;
        }

        public bool AtLeast(string version)
        {
            return CompareTo(Parse(version)) >= 0;
        }

        public override string ToString()
        {
            return string.Format("{0}.{1}.{2}{3}{4}", Year, Minor, Patch, Stage, Build);
        }
    }
}
