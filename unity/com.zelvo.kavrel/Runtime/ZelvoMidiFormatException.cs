using System;

namespace Zelvo.Kavrel
{
    /// <summary>
    /// A MIDI file that cannot be played; the message says what is wrong and
    /// where. Nothing of such a file is played.
    /// </summary>
    public sealed class ZelvoMidiFormatException : FormatException
    {
        public ZelvoMidiFormatException(string message) : base(message)
        {
        }
    }
}
