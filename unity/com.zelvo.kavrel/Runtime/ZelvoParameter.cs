namespace Zelvo.Kavrel
{
    /// <summary>
    /// The instrument's controls by name. Which index each one has depends on
    /// the voice count the instrument was made with; ZelvoParameterLayout
    /// holds that rule, the only place that knows it.
    /// </summary>
    public enum ZelvoParameter
    {
        /// <summary>
        /// Two or more voices only. Writing 1 frees every voice at the next
        /// block, once per press: write another value before pressing again.
        /// </summary>
        Panic,
        /// <summary>
        /// The oscillator frequency in Hz. With one voice it is the voice's
        /// own, and every key-on sets it from the pitch; with more it is a
        /// group control that no voice follows (each key-on tunes its voice).
        /// </summary>
        Freq,
        /// <summary>
        /// The level in dB. With two or more voices a group control that
        /// reaches every voice at the next block.
        /// </summary>
        Volume,
    }

    /// <summary>
    /// The parameter table the library announces (it exports no names, so the
    /// binding is built for this list):
    ///   no voices:       no parameters;
    ///   one voice:       0 "freq", 1 "volume";
    ///   two or more:     0 "Panic", 1 "freq", 2 "volume".
    /// </summary>
    public static class ZelvoParameterLayout
    {
        public const int SingleVoiceFreq = 0;
        public const int SingleVoiceVolume = 1;
        public const int SingleVoiceCount = 2;
        public const int GroupPanic = 0;
        public const int GroupFreq = 1;
        public const int GroupVolume = 2;
        public const int GroupCount = 3;

        /// <summary>
        /// The number of names; arrays indexed by ZelvoParameter have this length.
        /// </summary>
        public const int NameCount = 3;

        public static int Count(int voices)
        {
            return voices < 1 ? 0 : voices == 1 ? SingleVoiceCount : GroupCount;
        }

        /// <summary>
        /// The index of `parameter` with `voices` voices, or -1 where there is none.
        /// </summary>
        public static int IndexOf(ZelvoParameter parameter, int voices)
        {
            if (voices < 1)
                return -1;
            if (voices == 1) {
                switch (parameter) {
                case ZelvoParameter.Freq: return SingleVoiceFreq;
                case ZelvoParameter.Volume: return SingleVoiceVolume;
                default: return -1;
                }
            }
            switch (parameter) {
            case ZelvoParameter.Panic: return GroupPanic;
            case ZelvoParameter.Freq: return GroupFreq;
            case ZelvoParameter.Volume: return GroupVolume;
            default: return -1;
            }
        }

        /// <summary>
        /// The name of the parameter at `index` with `voices` voices; false
        /// when the index lies outside the table.
        /// </summary>
        public static bool TryGetName(int index, int voices, out ZelvoParameter parameter)
        {
            for (int name = 0; name < NameCount; name++) {
                if (IndexOf((ZelvoParameter)name, voices) == index && index >= 0) {
                    parameter = (ZelvoParameter)name;
                    return true;
                }
            }
            parameter = default(ZelvoParameter);
            return false;
        }

        /// <summary>
        /// Why `parameter` is missing, for error messages.
        /// </summary>
        public static string Absence(ZelvoParameter parameter, int voices)
        {
            string needs = parameter == ZelvoParameter.Panic ? "two or more voices" : "at least one voice";
            return string.Format("an instrument with {0} voice{1} has no {2} parameter (it needs {3})",
                                 voices, voices == 1 ? "" : "s", parameter, needs);
        }
    }
}
