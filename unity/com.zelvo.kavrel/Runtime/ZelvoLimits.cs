using System;

namespace Zelvo.Kavrel
{
    // A size beyond a documented limit is refused as the caller's mistake,
    // naming the argument and the limit, before anything is allocated.
    internal static class ZelvoLimits
    {
        internal static void AtMost(string argument, int value, string limit, int max)
        {
            if (value > max)
                throw new ArgumentOutOfRangeException(argument, value,
                                                      string.Format("must not exceed {0} ({1})", limit, max));
        }

        internal static void Within(string argument, int value, int min, string limit, int max)
        {
            if (value < min || value > max)
                throw new ArgumentOutOfRangeException(argument, value,
                                                      string.Format("must lie within {0} .. {1} ({2})", min, limit, max));
        }
    }
}
