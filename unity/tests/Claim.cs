using System;

namespace Zelvo.Kavrel.Checks
{
    // Marks a static method as one test; the text is the claim it checks.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ClaimAttribute : Attribute
    {
        public ClaimAttribute(string text)
        {
            Text = text;
        }

        public string Text { get; private set; }
    }

    public sealed class CheckFailed : Exception
    {
        public CheckFailed(string message) : base(message)
        {
        }
    }

    public static class Check
    {
        public static void That(bool condition, string what)
        {
            if (!condition)
                throw new CheckFailed(what);
        }

        public static void Equal<T>(T expected, T actual, string what)
        {
            if (!Equals(expected, actual))
                throw new CheckFailed(string.Format("{0}: expected {1}, got {2}", what, expected, actual));
        }

        // Bit for bit: tells -0 from 0 and compares NaNs by payload.
        public static void Same(float expected, float actual, string what)
        {
            if (BitConverter.ToInt32(BitConverter.GetBytes(expected), 0) !=
                BitConverter.ToInt32(BitConverter.GetBytes(actual), 0))
                throw new CheckFailed(string.Format("{0}: expected {1:R}, got {2:R}", what, expected, actual));
        }

        public static void SameBytes(byte[] expected, byte[] actual, string what)
        {
            int common = Math.Min(expected.Length, actual.Length);
            for (int i = 0; i < common; i++) {
                if (expected[i] != actual[i])
                    throw new CheckFailed(string.Format("{0}: first difference at byte {1} (sample {2})",
                                                        what, i, i / 4));
            }
            if (expected.Length != actual.Length)
                throw new CheckFailed(string.Format("{0}: {1} bytes expected, {2} got", what, expected.Length,
                                                    actual.Length));
        }

        public static TException Throws<TException>(Action action, string what) where TException : Exception
        {
            try {
                action();
            } catch (TException e) {
                return e;
            } catch (Exception e) {
                throw new CheckFailed(string.Format("{0}: expected {1}, got {2}: {3}", what, typeof(TException).Name,
                                                    e.GetType().Name, e.Message));
            }
            throw new CheckFailed(string.Format("{0}: expected {1}, nothing was thrown", what,
                                                typeof(TException).Name));
        }
    }
}
