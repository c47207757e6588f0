using System;
using System.IO;

namespace Zelvo.Kavrel.Checks
{
    // A fresh folder for the files one piece of work writes, deleted after it.
    public static class ScratchFolder
    {
        public static T Use<T>(string prefix, Func<string, T> work)
        {
            string folder = Path.Combine(Path.GetTempPath(), prefix + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            try {
                return work(folder);
            } finally {
                Directory.Delete(folder, true);
            }
        }
    }
}
