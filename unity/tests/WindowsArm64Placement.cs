using System;

namespace Zelvo.Kavrel.Checks
{
    // Where a Windows player build puts a plug-in imported for Win64 with
    // CPU ARM64, by editor version, as the editor's own plug-in importer
    // (its final-path rule) has done version by version.
    public enum WindowsArm64Placement
    {
        // In x86_64/ under its file name, beside an x64 plug-in of that name.
        SharesX64Path,
        // Given no path, so left out of every build.
        LeftOut,
        // In ARM64/ under its file name, in the ARM64 player only.
        OwnFolder,
    }

    public static class WindowsArm64Eras
    {
        // Throws for the editors whose rule nobody has read (the minors
        // before 2021.3, 2022.1 and 2022.2, and the pre-releases of 2023.1
        // and 2023.2 before the change reached them).
        public static WindowsArm64Placement Of(UnityEditorVersion editor)
        {
            if (editor.IsOn(2021, 3))
                return editor.Patch <= 43 ? WindowsArm64Placement.SharesX64Path : WindowsArm64Placement.LeftOut;
            if (editor.IsOn(2022, 3))
                return editor.Patch <= 44 ? WindowsArm64Placement.SharesX64Path : WindowsArm64Placement.LeftOut;
            if (editor.IsOn(2023, 1) && editor.AtLeast("2023.1.0b19"))
                return WindowsArm64Placement.OwnFolder;
            // The 2023.2 line became 6000.
            bool laterLine = editor.Year > 2023 || editor.Year == 2023 && editor.Minor > 2;
            if (laterLine || editor.IsOn(2023, 2) && editor.AtLeast("2023.2.0a22"))
                return WindowsArm64Placement.OwnFolder;
            throw new ArgumentException("no rule known for a Windows ARM64 plug-in in editor " + editor);
        }
    }
}
