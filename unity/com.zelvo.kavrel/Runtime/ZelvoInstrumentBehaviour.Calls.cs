#if UNITY_5_3_OR_NEWER
using System.Threading;

namespace Zelvo.Kavrel
{
    // The plain calls: any thread queues them, the audio thread makes them at
    // the start of its next block; a hard stop needs no room in the queue.
    public sealed partial class ZelvoInstrumentBehaviour
    {
        /// <summary>
        /// Velocity is accepted for MIDI-style callers; this instrument ignores it.
        /// </summary>
        public bool NoteOn(int pitch, int velocity = 100, int channel = 0)
        {
            return Enqueue(ZelvoEvent.NoteOn(pitch, velocity, channel));
        }

        public bool NoteOff(int pitch, int velocity = 0, int channel = 0)
        {
            return Enqueue(ZelvoEvent.NoteOff(pitch, velocity, channel));
        }

        /// <summary>
        /// Controllers 120 and 123 release every voice.
        /// </summary>
        public bool ControlChange(int controller, int value, int channel = 0)
        {
            return Enqueue(ZelvoEvent.ControlChange(controller, value, channel));
        }

        /// <summary>
        /// hard (the default): every voice stops at once (what Panic does).
        /// Otherwise every voice is released; with no envelope it sounds on
        /// until taken for a new note or until its output stays below 0.0005
        /// for a block.
        /// </summary>
        public bool AllNotesOff(bool hard = true)
        {
            return hard ? HardStop() : Enqueue(ZelvoEvent.AllNotesOff(false));
        }

        /// <summary>
        /// Whether the configured voice count has `parameter` (Panic needs two
        /// or more voices).
        /// </summary>
        public bool HasParameter(ZelvoParameter parameter)
        {
            return ZelvoParameterLayout.IndexOf(parameter, voices) >= 0;
        }

        /// <summary>
        /// By name, for the configured voice count; false (nothing queued) when
        /// it has no such parameter.
        /// </summary>
        public bool SetParameter(ZelvoParameter parameter, float value)
        {
            if (!HasParameter(parameter) ||
                !EnqueueWrite(ZelvoEvent.SetParameter(parameter, value), IsPanicPress(parameter, value)))
                return false;
            Track(parameter, value);
            return true;
        }

        /// <summary>
        /// By index, as the library numbers them: with one voice 0 "freq",
        /// 1 "volume"; with more 0 "Panic", 1 "freq", 2 "volume". Prefer the
        /// named form, whose index follows the voice count.
        /// </summary>
        public bool SetParameter(int index, float value)
        {
            ZelvoParameter parameter;
            bool named = ZelvoParameterLayout.TryGetName(index, voices, out parameter);
            if (!EnqueueWrite(ZelvoEvent.SetParameter(index, value), named && IsPanicPress(parameter, value)))
                return false;
            if (named)
                Track(parameter, value);
            return true;
        }

        private bool Enqueue(ZelvoEvent item)
        {
            return !unavailable && Volatile.Read(ref events).TryEnqueue(item);
        }

        private static bool IsPanicPress(ZelvoParameter parameter, float value)
        {
            return parameter == ZelvoParameter.Panic && value == 1f;
        }

        // A Panic press stops everything as a hard all-notes-off does; the
        // write itself follows when the queue has room for it.
        private bool EnqueueWrite(ZelvoEvent write, bool panicPress)
        {
            if (!panicPress)
                return Enqueue(write);
            if (!HardStop())
                return false;
            Enqueue(write);
            return true;
        }

        private bool HardStop()
        {
            if (unavailable)
                return false;
            Volatile.Read(ref events).RequestFlush();
            return true;
        }

        // Keeps the Inspector's fields on what was last sent, so enabling the
        // component again sends nothing older.
        private void Track(ZelvoParameter parameter, float value)
        {
            if (parameter == ZelvoParameter.Volume)
                volume = appliedVolume = value;
            else if (parameter == ZelvoParameter.Freq && voices == 1)
                frequency = appliedFrequency = value;
        }
    }
}
#endif
