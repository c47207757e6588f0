namespace Zelvo.Kavrel
{
    /// <summary>
    /// One event of a MIDI file that the instrument plays: a note-on, a
    /// note-off (a note-on with velocity 0 reads as one) or controller 120 or
    /// 123, at its place in the file's time.
    /// </summary>
    public struct ZelvoMidiEvent
    {
        /// <summary>
        /// Pulses from the start of the file.
        /// </summary>
        public long Tick;
        /// <summary>
        /// Seconds from the start of the file, through every tempo change before it.
        /// </summary>
        public double Seconds;
        /// <summary>
        /// The instrument call, with the file's channel.
        /// </summary>
        public ZelvoEvent Call;
    }
}
